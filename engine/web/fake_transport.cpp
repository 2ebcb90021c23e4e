/*
 * Plays scripted answers into a transfer channel on the calling thread, before Start returns.
 * Start records the order, looks its address up among the responses, then pushes the response, the
 * body pieces cut by Split and the end event. A response marked as held parks its channel and
 * pieces instead, and Release and Finish later push from there. A script must be in place before
 * the transfer starts, since it is looked up only then.
 */
#include "engine/web/fake_transport.h"

#include <algorithm>

namespace engine {

std::vector<std::vector<std::uint8_t>> FakeTransport::Split(const FakeResponse& r) {
    std::vector<std::vector<std::uint8_t>> out;
    std::size_t pos = 0;
    for (std::size_t size : r.chunks) {
        // pos never passes the body size, so the subtraction cannot wrap. A 10-byte body with
        // chunks 4 and 20 gives pieces of 4 and 6 bytes; a size asked for after that yields an
        // empty piece.
        const std::size_t n = std::min(size, r.body.size() - pos);
        out.emplace_back(r.body.begin() + static_cast<std::ptrdiff_t>(pos), r.body.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    }
    if (pos < r.body.size()) out.emplace_back(r.body.begin() + static_cast<std::ptrdiff_t>(pos), r.body.end());
    return out;
}

void FakeTransport::Start(const TransferOrder& order, std::shared_ptr<TransferChannel> channel) {
    requests_.push_back(order);
    auto it = responses_.find(order.url);
    if (it == responses_.end() && IsFileAddress(order.url)) {
        // Unscripted file reads stay real: tests read the files they wrote.
        DefaultTransport()->Start(order, std::move(channel));
        return;
    }
    if (it == responses_.end()) {
        channel->PushResponse(404, 0);
        channel->PushDone(TransferOutcome::Ok, {});
        return;
    }
    const FakeResponse& r = it->second;
    if (r.refuse) {
        channel->PushDone(TransferOutcome::ConnectionError, r.refuseError);
        return;
    }
    std::optional<std::uint64_t> length;
    if (r.length == FakeResponse::Length::Exact) length = r.body.size();
    if (r.length == FakeResponse::Length::Announce) length = r.announced;
    channel->PushResponse(r.status, length);
    auto pieces = Split(r);
    if (r.hold) {
        // Held transfers are keyed by address alone, so a second held start for the same address
        // replaces the first one's entry.
        held_[order.url] = Held{channel, std::move(pieces), 0};
        return;
    }
    for (const auto& p : pieces) {
        if (!channel->PushData(p.data(), p.size())) break;
    }
    channel->PushDone(TransferOutcome::Ok, {});
}

void FakeTransport::Release(const std::string& url, std::size_t chunks) {
    auto it = held_.find(url);
    if (it == held_.end()) return;
    Held& h = it->second;
    for (std::size_t k = 0; k < chunks && h.next < h.pieces.size(); ++k, ++h.next) {
        if (!h.channel->PushData(h.pieces[h.next].data(), h.pieces[h.next].size())) break;
    }
}

void FakeTransport::Finish(const std::string& url) {
    auto it = held_.find(url);
    if (it == held_.end()) return;
    // The total count is always enough to flush the rest, because Release stops at the last piece
    // and continues from next.
    Release(url, it->second.pieces.size());
    it->second.channel->PushDone(it->second.channel->aborted() ? TransferOutcome::ConnectionError : TransferOutcome::Ok,
                                 it->second.channel->aborted() ? "Request aborted" : "");
}

bool FakeTransport::aborted(const std::string& url) const {
    auto it = held_.find(url);
    return it != held_.end() && it->second.channel->aborted();
}

}  // namespace engine
