/*
 * Asks the ALSA sequencer in steps: find the client by name and maker thread, find its port by
 * name, then query that port's subscribers in one direction. ClientMadeHere supplies what to look
 * for; until it has run, Subscribed answers true without asking.
 */
#include "midi/alsa_subscription_check.h"

#include <alsa/asoundlib.h>
#include <unistd.h>

#include <utility>

namespace zp {

AlsaSubscriptionCheck::~AlsaSubscriptionCheck() {
  if (seq_) snd_seq_close(seq_);
}

void AlsaSubscriptionCheck::ClientMadeHere(std::string clientName, std::string portName, Way way) {
  clientName_ = std::move(clientName);
  portName_ = std::move(portName);
  way_ = way;
  maker_ = ::gettid();
}

bool AlsaSubscriptionCheck::Subscribed() {
  if (maker_ == 0) return true;
  // A client of its own, opened once and kept: it only asks.
  if (!tried_) {
    // Set before the open, so a failed open is not repeated and later calls answer true.
    tried_ = true;
    if (snd_seq_open(&seq_, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0) seq_ = nullptr;
  }
  if (!seq_) return true;

  snd_seq_client_info_t* client;
  snd_seq_client_info_alloca(&client);
  // The query moves to the next number above the one held, so -1 makes client 0 the first
  // candidate.
  snd_seq_client_info_set_client(client, -1);
  int ours = -1;
  while (ours < 0 && snd_seq_query_next_client(seq_, client) >= 0) {
    if (clientName_ == snd_seq_client_info_get_name(client) && snd_seq_client_info_get_pid(client) == maker_) {
      ours = snd_seq_client_info_get_client(client);
    }
  }
  if (ours < 0) return true;

  snd_seq_port_info_t* port;
  snd_seq_port_info_alloca(&port);
  snd_seq_port_info_set_client(port, ours);
  snd_seq_port_info_set_port(port, -1);
  while (snd_seq_query_next_port(seq_, port) >= 0) {
    if (portName_ != snd_seq_port_info_get_name(port)) continue;
    snd_seq_query_subscribe_t* query;
    snd_seq_query_subscribe_alloca(&query);
    snd_seq_query_subscribe_set_root(query, snd_seq_port_info_get_addr(port));
    snd_seq_query_subscribe_set_type(query,
                                     way_ == Way::Sends ? SND_SEQ_QUERY_SUBS_READ : SND_SEQ_QUERY_SUBS_WRITE);
    snd_seq_query_subscribe_set_index(query, 0);
    // Index 0 is the first subscriber: with none there the call returns a negative error, and one
    // is enough for true.
    return snd_seq_query_port_subscribers(seq_, query) >= 0;
  }
  return true;
}

}  // namespace zp
