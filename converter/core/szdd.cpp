#include "converter/core/szdd.h"

#include <mspack.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zp::conv {

namespace {

// libmspack works on "files" of its system structure: here the open source
// and the caller's sink, so it never opens anything by name.
struct Endpoint {
  int fd = -1;  // the source
  const std::function<bool(std::string_view)>* write = nullptr;  // the output
  off_t limit = 0;  // bytes the output may take
  off_t written = 0;
  bool writeFailed = false;
};

struct System {
  mspack_system base;  // first, so libmspack's `self` is this structure
  Endpoint source;
  Endpoint output;
};

Endpoint* AsEndpoint(mspack_file* file) { return reinterpret_cast<Endpoint*>(file); }

mspack_file* Open(mspack_system* self, const char* name, int mode) {
  System* system = reinterpret_cast<System*>(self);
  if (mode == MSPACK_SYS_OPEN_READ && std::strcmp(name, "source") == 0) {
    if (::lseek(system->source.fd, 0, SEEK_SET) != 0) return nullptr;
    return reinterpret_cast<mspack_file*>(&system->source);
  }
  if (mode == MSPACK_SYS_OPEN_WRITE && std::strcmp(name, "output") == 0) {
    return reinterpret_cast<mspack_file*>(&system->output);
  }
  return nullptr;
}

void Close(mspack_file*) {}

int Read(mspack_file* file, void* buffer, int bytes) {
  // libmspack takes a short read for the end of the file, so a read is
  // repeated until it is full or the file ends.
  int got = 0;
  while (got < bytes) {
    const ssize_t n = ::read(AsEndpoint(file)->fd, static_cast<char*>(buffer) + got, static_cast<size_t>(bytes - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<int>(n);
  }
  return got;
}

int Write(mspack_file* file, void* buffer, int bytes) {
  Endpoint* output = AsEndpoint(file);
  if (!output->write || bytes < 0 || output->written + bytes > output->limit) return -1;
  if (!(*output->write)(std::string_view(static_cast<const char*>(buffer), static_cast<std::size_t>(bytes)))) {
    output->writeFailed = true;
    return -1;
  }
  output->written += bytes;
  return bytes;
}

int Seek(mspack_file* file, off_t offset, int mode) {
  const Endpoint* endpoint = AsEndpoint(file);
  if (endpoint->fd < 0) return -1;
  const int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR : SEEK_END;
  return ::lseek(endpoint->fd, offset, whence) < 0 ? -1 : 0;
}

off_t Tell(mspack_file* file) {
  const Endpoint* endpoint = AsEndpoint(file);
  return endpoint->fd < 0 ? endpoint->written : ::lseek(endpoint->fd, 0, SEEK_CUR);
}

void Message(mspack_file*, const char*, ...) {}  // the caller reports the file as a whole
void* Alloc(mspack_system*, size_t bytes) { return std::malloc(bytes); }
void Free(void* memory) { std::free(memory); }
void Copy(void* from, void* to, size_t bytes) { std::memcpy(to, from, bytes); }

}  // namespace

bool IsSzdd(std::string_view bytes) { return bytes.substr(0, 4) == "SZDD"; }

SzddExpansion ExpandSzdd(int fd, const std::function<bool(std::string_view)>& write) {
  int selftest = MSPACK_ERR_OK;
  MSPACK_SYS_SELFTEST(selftest);
  if (selftest != MSPACK_ERR_OK) return SzddExpansion::BadArchive;
  System system{};
  system.base = mspack_system{Open, Close, Read, Write, Seek, Tell, Message, Alloc, Free, Copy, nullptr};
  system.source.fd = fd;
  system.output.write = &write;

  msszdd_decompressor* szdd = mspack_create_szdd_decompressor(&system.base);
  if (!szdd) return SzddExpansion::BadArchive;
  SzddExpansion result = SzddExpansion::BadArchive;
  if (msszddd_header* header = szdd->open(szdd, "source")) {
    system.output.limit = header->length;
    const int error = szdd->extract(szdd, header, "output");
    szdd->close(szdd, header);
    if (system.output.writeFailed) {
      result = SzddExpansion::WriteFailed;
    } else if (error == MSPACK_ERR_OK && system.output.written == system.output.limit) {
      result = SzddExpansion::Done;
    }
  }
  mspack_destroy_szdd_decompressor(szdd);
  return result;
}

}  // namespace zp::conv
