// A batch of outputs: a new file is put in place unsynced, replaced files
// are synced together, before any of them is renamed over its old file.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "converter/core/conversions.h"
#include "platform/atomic_file.h"
#include "temp_dir.h"

namespace {

using zp::platform::FileSync;
using zp::platform::WriteBatch;
using zp::platform::WriteOutcome;

std::string BytesOf(int fd) {
  std::string bytes(4096, '\0');
  const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), 0);
  bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return bytes;
}

// Syncs nothing; records each call and first runs `onSync`, so a test sees
// the folder as the sync finds it.
class RecordingSync : public FileSync {
 public:
  bool SyncFile(int fd) override {
    files.push_back(BytesOf(fd));
    if (onSync) onSync();
    return fileAnswer(BytesOf(fd));
  }
  bool SyncFileSystem(int) override {
    ++fileSystems;
    if (onSync) onSync();
    return fileSystemAnswer;
  }
  std::vector<std::string> files;  // the bytes of each file synced by itself
  int fileSystems = 0;
  std::function<void()> onSync;
  bool fileSystemAnswer = true;
  std::function<bool(const std::string&)> fileAnswer = [](const std::string&) { return true; };
};

bool Put(WriteBatch& batch, const std::string& path, const std::string& bytes) {
  return batch.Write(path, [&](const zp::platform::ByteSink& write) { return write(bytes); }) == WriteOutcome::Written;
}

// The bytes of the hidden temporaries in `folder`, sorted.
std::vector<std::string> Temporaries(const TempDir& dir) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    if (entry.path().filename().string().starts_with(".zp-")) found.push_back(ReadText(entry.path().string()));
  std::sort(found.begin(), found.end());
  return found;
}

TEST(WriteBatch, NewOutputsAreInPlaceAtOnceAndNeverSynced) {
  TempDir dir;
  RecordingSync sync;
  WriteBatch batch(sync);
  for (const char* name : {"a.syx", "b.syx", "c.syx"}) {
    ASSERT_TRUE(Put(batch, dir.File(name), std::string("new ") + name));
    EXPECT_EQ(ReadText(dir.File(name)), std::string("new ") + name);
  }
  EXPECT_TRUE(batch.Commit().empty());
  EXPECT_TRUE(sync.files.empty());
  EXPECT_EQ(sync.fileSystems, 0);
  EXPECT_TRUE(Temporaries(dir).empty());
}

TEST(WriteBatch, ReplacedOutputsAreSyncedOnceBeforeAnyIsRenamed) {
  for (const int replaced : {1, 5}) {
    TempDir dir;
    std::vector<std::string> newBytes;
    for (int i = 0; i < replaced; ++i) {
      WriteText(dir.File("r" + std::to_string(i) + ".syx"), "old " + std::to_string(i));
      newBytes.push_back("new " + std::to_string(i));
    }
    RecordingSync sync;
    std::string found;
    sync.onSync = [&] {
      for (int i = 0; i < replaced; ++i)
        if (ReadText(dir.File("r" + std::to_string(i) + ".syx")) != "old " + std::to_string(i))
          found += "r" + std::to_string(i) + " was replaced before the sync\n";
      if (Temporaries(dir) != newBytes) found += "the sync did not find every new file complete\n";
    };
    WriteBatch batch(sync);
    for (int i = 0; i < replaced; ++i) {
      ASSERT_TRUE(Put(batch, dir.File("r" + std::to_string(i) + ".syx"), newBytes[i]));
      // A new file among them goes in at once and is not synced.
      ASSERT_TRUE(Put(batch, dir.File("n" + std::to_string(i) + ".syx"), "made"));
      EXPECT_EQ(ReadText(dir.File("n" + std::to_string(i) + ".syx")), "made");
    }
    EXPECT_TRUE(batch.Commit().empty());
    EXPECT_EQ(found, "") << replaced << " replaced";
    for (int i = 0; i < replaced; ++i) EXPECT_EQ(ReadText(dir.File("r" + std::to_string(i) + ".syx")), newBytes[i]);
    EXPECT_TRUE(Temporaries(dir).empty());
    // One sync for the batch: of the one file, or of the filesystem.
    if (replaced == 1) {
      EXPECT_EQ(sync.files, std::vector<std::string>{"new 0"});
      EXPECT_EQ(sync.fileSystems, 0);
    } else {
      EXPECT_TRUE(sync.files.empty());
      EXPECT_EQ(sync.fileSystems, 1);
    }
  }
}

TEST(WriteBatch, AFileThatCannotBeMadeDurableKeepsItsOldFile) {
  TempDir dir;
  for (int i = 0; i < 3; ++i) WriteText(dir.File("r" + std::to_string(i) + ".syx"), "old " + std::to_string(i));
  RecordingSync sync;
  // The filesystem will not sync, and of the files one by one the second fails.
  sync.fileSystemAnswer = false;
  sync.fileAnswer = [](const std::string& bytes) { return bytes != "new 1"; };
  WriteBatch batch(sync);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Put(batch, dir.File("r" + std::to_string(i) + ".syx"), "new " + std::to_string(i)));
  const auto failures = batch.Commit();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].path, dir.File("r1.syx"));
  EXPECT_EQ(failures[0].outcome, WriteOutcome::NotWritten);
  EXPECT_EQ(ReadText(dir.File("r0.syx")), "new 0");
  EXPECT_EQ(ReadText(dir.File("r1.syx")), "old 1");
  EXPECT_EQ(ReadText(dir.File("r2.syx")), "new 2");
  EXPECT_TRUE(Temporaries(dir).empty());
}

// A source that an earlier output replaces is read as that output left it,
// and each replace question finds the answers before it carried out.
TEST(WriteBatch, ConversionsSeeWhatTheBatchWroteBeforeThem) {
  TempDir dir;
  WriteText(dir.File("a.zp"), "first");
  WriteText(dir.File("a.mid"), "old a");
  WriteText(dir.File("a.mmid"), "old copy of a.mid");
  WriteText(dir.File("b.zp"), "second");
  WriteText(dir.File("b.mid"), "old b");
  class Yes : public zp::conv::ReplaceQuestion {
   public:
    explicit Yes(const TempDir& dir) : dir_(dir) {}
    zp::conv::Replace Ask(const std::string& output) override {
      if (output == dir_.File("b.mid") && ReadText(dir_.File("a.mmid")) != "first")
        found += "asked for b.mid with a.mmid not yet replaced\n";
      return zp::conv::Replace::Yes;
    }
    std::string found;

   private:
    const TempDir& dir_;
  } yes(dir);
  RecordingSync sync;
  WriteBatch batch(sync);
  EXPECT_EQ(zp::conv::ZpFileToMidFile(dir.File("a.zp"), &yes, &batch), zp::conv::kDone);
  EXPECT_EQ(zp::conv::ZpFileToMidFile(dir.File("a.mid"), nullptr, &batch), zp::conv::kDone);
  EXPECT_EQ(zp::conv::ZpFileToMidFile(dir.File("b.zp"), &yes, &batch), zp::conv::kDone);
  EXPECT_TRUE(batch.Commit().empty());
  EXPECT_EQ(yes.found, "");
  EXPECT_EQ(ReadText(dir.File("a.mmid")), "first");
  EXPECT_EQ(ReadText(dir.File("b.mid")), "second");
}

}  // namespace
