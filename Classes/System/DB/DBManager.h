#pragma once
// The queue of server script calls. Commands wait first in, first out; the one at the front
// is the one in flight, and it leaves the queue only through success (nextScript), skip
// (skipScript) or drop (errorScript, which empties the whole queue). Exactly one request
// is out at a time. An engine node the main scene creates; its initialisation makes it the
// process-wide instance and resets the retry counter. Main thread only.
//
// A front command that keeps failing is resent after a pause that doubles with each resend,
// from kFirstResendPause up to kMaxResendPause; the pause is a timer of the engine's
// scheduler, so the main thread never sleeps. The first failure of a command is logged; its
// further resends are not, until it leaves the failing state.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "Classes/System/DB/DBCommand.h"
#include "engine/scene/Node.h"

class DBManager : public engine::Node {
public:
    static DBManager* create();
    bool init() override;
    ~DBManager() override;

    // The manager of the running main scene, or null when none exists.
    static DBManager* getInstance();

    // Configures the node after creation; the queue needs nothing.
    void Setting();

    // Queues a command; it is sent at once when the queue was empty.
    void pushScriptApi(const std::string& script, const std::string& params, int kind,
                       std::function<void(std::string)> success, std::function<void(int)> failure, bool appendTime,
                       bool quiet, bool retryOnly);

    // The front command succeeded: its success action gets the response, the next is sent.
    void nextScript(const std::string& response);
    // The front command is given up: its failure action gets 0, the next is sent.
    void skipScript();
    // Sends the front command again, unchanged (a new "lgtime").
    void reScript();
    // The front command's failure action gets `code`; then the whole queue is emptied and
    // the commands behind it are discarded without their actions.
    void errorScript(int code);

    // Reads the server's error document and raises its alerts (status, code, message, in
    // this order). True when the response was handled as an error. A reply that is not a
    // JSON object is resent after a pause.
    bool errorCheck(const std::string& response);

    // Sends the front command again after the current pause, which then doubles (up to
    // kMaxResendPause). A command that leaves the queue meanwhile is not resent.
    void scheduleResend();
    // Whether the front command has failed since it was first sent; log lines of its further
    // tries are left out.
    bool isResending() const { return resends_ > 0; }
    // Starts the front command's resends over: the next failure is logged again and waits
    // the first pause. For a round of tries the player starts.
    void resetResends();
    // The pause before the next resend of the front command, in seconds.
    double getResendPause() const { return resendPause_; }
    static constexpr double kFirstResendPause = 0.1;
    static constexpr double kMaxResendPause = 60.0;

    const std::deque<DBCommand>& getQueue() const { return queue_; }
    // Whether a reply to request `serial` is the one the front command waits for.
    bool isAwaiting(uint64_t serial) const { return serial != 0 && serial == awaiting_; }

private:
    void sendFront();
    // Removes the front entry when it is still the one with `id` (an action may have
    // changed the queue meanwhile) and sends the new front.
    void finishFront(uint64_t id);

    std::deque<DBCommand> queue_;
    std::deque<uint64_t> ids_;  // ids_[i] names queue_[i]
    uint64_t nextId_ = 0;
    uint64_t awaiting_ = 0;  // serial of the request in flight, 0 when none
    int resends_ = 0;        // resends of the front command since it was first sent
    double resendPause_ = kFirstResendPause;
};
