// The guest's MIDI ends for the VM test: recorders that write every message
// they receive with the kernel's own time stamp of its arrival, and feeders
// that play messages in as a keyboard or a module would.
//
//   vmmidi seq-record LOG          a sequencer client "VM Recorder" with the
//                                  port "in" that any output can be sent to
//   vmmidi raw-record LOG DEVICE   the rawmidi DEVICE (hw:zpgadget,0: the USB
//                                  gadget's end of the cable), opened again
//                                  whenever it comes back after an unplug
//   vmmidi raw-send DEVICE ITEM... writes each ITEM to DEVICE: hex bytes
//                                  ("90,3c,64") or +N, a pause of N µs
//   vmmidi seq-mark PORT HEX FIFO  connects to the sequencer port whose
//                                  "client:port" name contains PORT, says
//                                  "ready" on standard output, then sends the
//                                  message HEX once FIFO's writer has ended:
//                                  a mark of when a command exited, on the
//                                  recorder's own clock
//
// A LOG line is "SECONDS MESSAGE": the time of the message's first byte,
// with microseconds, and its bytes in hex ("1.204711 b0 00 3e"). Lines with
// "#" are news of the recorder itself ("# ready", "# open", "# closed").
// Sequencer times count from the recorder's queue start, rawmidi times are
// CLOCK_MONOTONIC: compare times within one log only.

#include <alsa/asoundlib.h>
#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static FILE* logFile;

static void Note(const char* news) {
  fprintf(logFile, "# %s\n", news);
  fflush(logFile);
}

// Cuts a byte stream into whole messages: USB MIDI and the sequencer hand a
// long System Exclusive over in pieces, and a reader wants one line each.
struct Parser {
  unsigned char bytes[4096];
  size_t size, want;  // want 0: a System Exclusive, ended by F7
  struct timespec first;
};

static size_t Length(unsigned char status) {
  if (status < 0xF0) return (status & 0xE0) == 0xC0 ? 2 : 3;  // program change, channel pressure
  if (status == 0xF1 || status == 0xF3) return 2;
  if (status == 0xF2) return 3;
  return 1;
}

static void Emit(const unsigned char* bytes, size_t size, struct timespec at) {
  fprintf(logFile, "%lld.%06ld", (long long)at.tv_sec, at.tv_nsec / 1000);
  for (size_t i = 0; i < size; ++i) fprintf(logFile, " %02x", bytes[i]);
  fputc('\n', logFile);
  fflush(logFile);  // the test script reads the log while it grows
}

static void Feed(struct Parser* p, const unsigned char* bytes, size_t count, struct timespec at) {
  for (size_t i = 0; i < count; ++i) {
    const unsigned char b = bytes[i];
    if (b >= 0xF8) {  // real time: may stand between any two bytes
      Emit(&b, 1, at);
      continue;
    }
    const int endsExclusive = b == 0xF7 && p->size && !p->want;
    if ((b & 0x80) && !endsExclusive) {
      if (p->size) Emit(p->bytes, p->size, p->first);  // a message cut short shows as it came
      p->size = 0;
      if (b == 0xF7) {
        Emit(&b, 1, at);
        continue;
      }
      p->want = b == 0xF0 ? 0 : Length(b);
      p->first = at;
    } else if (p->size == 0) {
      Emit(&b, 1, at);  // a stray data byte (nothing here uses running status)
      continue;
    }
    if (p->size < sizeof p->bytes) p->bytes[p->size++] = b;
    if ((p->want && p->size == p->want) || (!p->want && b == 0xF7)) {
      Emit(p->bytes, p->size, p->first);
      p->size = 0;
    }
  }
}

static int SeqRecord(void) {
  snd_seq_t* seq;
  if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0) return 1;  // output: to start the queue
  snd_seq_set_client_name(seq, "VM Recorder");
  const int queue = snd_seq_alloc_queue(seq);
  snd_seq_port_info_t* info;
  snd_seq_port_info_alloca(&info);
  snd_seq_port_info_set_name(info, "in");
  snd_seq_port_info_set_capability(info, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
  snd_seq_port_info_set_type(info, SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  // The kernel stamps each event with the queue's real time as it arrives.
  snd_seq_port_info_set_timestamping(info, 1);
  snd_seq_port_info_set_timestamp_real(info, 1);
  snd_seq_port_info_set_timestamp_queue(info, queue);
  if (snd_seq_create_port(seq, info) < 0) return 1;
  snd_seq_start_queue(seq, queue, NULL);
  snd_seq_drain_output(seq);
  snd_midi_event_t* decoder;
  snd_midi_event_new(4096, &decoder);
  snd_midi_event_no_status(decoder, 1);  // every message with its status byte
  struct Parser parser = {0};
  Note("ready");
  for (;;) {
    snd_seq_event_t* ev;
    if (snd_seq_event_input(seq, &ev) < 0) continue;  // -ENOSPC: an overrun, the next event is still good
    unsigned char bytes[4096];
    const long n = snd_midi_event_decode(decoder, bytes, sizeof bytes, ev);
    if (n <= 0) continue;  // port subscriptions and the like
    const struct timespec at = {ev->time.time.tv_sec, ev->time.time.tv_nsec};
    Feed(&parser, bytes, (size_t)n, at);
  }
}

// A rawmidi frame with its time stamp, as the kernel hands it over in
// SND_RAWMIDI_READ_TSTAMP mode (struct snd_rawmidi_framing_tstamp).
struct Frame {
  unsigned char type, length, reserved[2];
  unsigned int nanoseconds;
  unsigned long long seconds;
  unsigned char data[16];
} __attribute__((packed));

// alsa-lib writes a line for each failed open of a card that is not there.
static void Quiet(const char* file, int line, const char* function, int err, const char* fmt, ...) {
  (void)file, (void)line, (void)function, (void)err, (void)fmt;
}

static int RawRecord(const char* device) {
  snd_lib_error_set_handler(Quiet);
  Note("ready");
  for (;;) {
    snd_rawmidi_t* in;
    // Gone while the cable is out. The host side needs 100 ms and more to
    // see a plugged device (the hub's debounce) before anything is sent to
    // it, so a retry every 2 ms opens the end in good time.
    if (snd_rawmidi_open(&in, NULL, device, 0) < 0) {
      usleep(2000);
      continue;
    }
    snd_rawmidi_params_t* params;
    snd_rawmidi_params_alloca(&params);
    snd_rawmidi_params_current(in, params);
    snd_rawmidi_params_set_read_mode(in, params, SND_RAWMIDI_READ_TSTAMP);
    snd_rawmidi_params_set_clock_type(in, params, SND_RAWMIDI_CLOCK_MONOTONIC);
    if (snd_rawmidi_params(in, params) < 0) {
      fprintf(stderr, "vmmidi: %s takes no time stamps\n", device);
      return 1;
    }
    Note("open");
    // The kernel's frames are read as they are: alsa-lib's snd_rawmidi_tread
    // keeps frames it has read back until more bytes come, so the end of a
    // message could wait for the next one.
    struct pollfd fd;
    snd_rawmidi_poll_descriptors(in, &fd, 1);
    struct Parser parser = {0};
    for (;;) {
      struct Frame frames[16];
      const ssize_t n = read(fd.fd, frames, sizeof frames);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) break;  // unplugged
      for (size_t i = 0; i < (size_t)n / sizeof *frames; ++i) {
        if (frames[i].type != 0) continue;
        const struct timespec at = {(time_t)frames[i].seconds, (long)frames[i].nanoseconds};
        Feed(&parser, frames[i].data, frames[i].length < 16 ? frames[i].length : 16, at);
      }
    }
    snd_rawmidi_close(in);
    Note("closed");
  }
}

// "90,3c,64" -> bytes; the count, or 0 when it is not hex.
static size_t ParseHex(const char* text, unsigned char* bytes, size_t room) {
  size_t n = 0;
  for (const char* s = text; *s && n < room;) {
    char* end;
    const unsigned long v = strtoul(s, &end, 16);
    if (end == s || v > 0xFF) return 0;
    bytes[n++] = (unsigned char)v;
    s = *end ? end + 1 : end;
  }
  return n;
}

static int RawSend(const char* device, int count, char** items) {
  snd_rawmidi_t* out;
  if (snd_rawmidi_open(NULL, &out, device, 0) < 0) {
    fprintf(stderr, "vmmidi: cannot open %s\n", device);
    return 1;
  }
  for (int i = 0; i < count; ++i) {
    if (items[i][0] == '+') {
      usleep((useconds_t)atoi(items[i] + 1));
      continue;
    }
    unsigned char bytes[512];
    const size_t n = ParseHex(items[i], bytes, sizeof bytes);
    if (n == 0 || snd_rawmidi_write(out, bytes, n) != (ssize_t)n) {
      fprintf(stderr, "vmmidi: cannot write %s\n", items[i]);
      return 1;
    }
  }
  // Not after each item: a drain waits for the host to fetch the bytes, which
  // would stretch the pauses.
  snd_rawmidi_drain(out);
  snd_rawmidi_close(out);
  return 0;
}

static int SeqMark(const char* wanted, const char* hex, const char* fifo) {
  snd_seq_t* seq;
  if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0) return 1;
  snd_seq_set_client_name(seq, "VM Sender");
  const int port = snd_seq_create_simple_port(seq, "out", SND_SEQ_PORT_CAP_READ, SND_SEQ_PORT_TYPE_APPLICATION);
  snd_seq_client_info_t* client;
  snd_seq_port_info_t* info;
  snd_seq_client_info_alloca(&client);
  snd_seq_port_info_alloca(&info);
  snd_seq_client_info_set_client(client, -1);
  int found = -1, foundPort = 0;
  while (found < 0 && snd_seq_query_next_client(seq, client) >= 0) {
    snd_seq_port_info_set_client(info, snd_seq_client_info_get_client(client));
    snd_seq_port_info_set_port(info, -1);
    while (snd_seq_query_next_port(seq, info) >= 0) {
      char name[256];
      snprintf(name, sizeof name, "%s:%s", snd_seq_client_info_get_name(client), snd_seq_port_info_get_name(info));
      if (strstr(name, wanted) && (snd_seq_port_info_get_capability(info) & SND_SEQ_PORT_CAP_WRITE)) {
        found = snd_seq_port_info_get_client(info);
        foundPort = snd_seq_port_info_get_port(info);
        break;
      }
    }
  }
  unsigned char bytes[512];
  const size_t n = ParseHex(hex, bytes, sizeof bytes);
  if (found < 0 || n == 0) {
    fprintf(stderr, "vmmidi: no port %s, or no message\n", wanted);
    return 1;
  }
  snd_midi_event_t* encoder;
  snd_midi_event_new(sizeof bytes, &encoder);
  snd_seq_event_t ev;
  snd_seq_ev_clear(&ev);
  if (snd_midi_event_encode(encoder, bytes, (long)n, &ev) != (long)n || ev.type == SND_SEQ_EVENT_NONE) return 1;
  // A device's port opens its cable only for a subscriber, as the editor's
  // is; the unsubscribe at the close lets the cable drain first.
  if (snd_seq_connect_to(seq, port, found, foundPort) < 0) return 1;
  printf("ready\n");
  fflush(stdout);
  // Opened after "ready": the command that writes it is started only then.
  FILE* writer = fopen(fifo, "r");
  if (!writer) return 1;
  while (fgetc(writer) != EOF) {
  }
  snd_seq_ev_set_source(&ev, port);
  snd_seq_ev_set_subs(&ev);
  snd_seq_ev_set_direct(&ev);
  if (snd_seq_event_output_direct(seq, &ev) < 0) return 1;
  snd_seq_close(seq);
  return 0;
}

int main(int argc, char** argv) {
  if (argc >= 3 && strcmp(argv[1], "seq-record") == 0 && (logFile = fopen(argv[2], "a"))) return SeqRecord();
  if (argc >= 4 && strcmp(argv[1], "raw-record") == 0 && (logFile = fopen(argv[2], "a"))) return RawRecord(argv[3]);
  if (argc >= 4 && strcmp(argv[1], "raw-send") == 0) return RawSend(argv[2], argc - 3, argv + 3);
  if (argc == 5 && strcmp(argv[1], "seq-mark") == 0) return SeqMark(argv[2], argv[3], argv[4]);
  fprintf(stderr, "usage: vmmidi seq-record LOG | raw-record LOG DEVICE | raw-send DEVICE ITEM... | "
                  "seq-mark PORT HEX FIFO\n");
  return 2;
}
