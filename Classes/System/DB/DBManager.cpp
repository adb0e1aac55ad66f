/*
 * Sends server commands one at a time and turns bad replies into resends or alerts. A push onto an
 * empty queue sends at once; later ones wait until finishFront removes the front and sends its
 * successor. queue_ and ids_ change in step, and the ids let a timer or a finished action notice
 * that the front is another command by now. errorCheck itself removes nothing: the command stays
 * queued while a pause runs or an alert is open, and the alert's button then drops the queue or
 * resends.
 */
#include "Classes/System/DB/DBManager.h"

#include <algorithm>

#include <rapidjson/document.h>

#include "Classes/System/Alert/AlertViewManager.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/DB/DBData.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/base/DocumentDepth.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"

namespace {

DBManager* g_instance = nullptr;

const char* const kDuplicateEntry = "ER_DUP_ENTRY";
const char* const kResendTimer = "DBManager.resend";

std::string L(const std::string& key) { return localized(key); }

// Alert buttons act on whichever manager runs when the player answers.
void resendFront() {
    if (DBManager* manager = DBManager::getInstance()) manager->reScript();
}
// `code` ends up in the front command's failure action: the reply's own number for "status", 1 for
// "code", 0 for "message".
void dropQueue(int code) {
    if (DBManager* manager = DBManager::getInstance()) manager->errorScript(code);
}

std::string text(const rapidjson::Value& value) { return std::string(value.GetString(), value.GetStringLength()); }

// The member `name` of `doc` when it is present and not null; a value of another type than
// `wanted` counts as absent too, and is logged.
const rapidjson::Value* member(const rapidjson::Value& doc, const char* name, bool (rapidjson::Value::*wanted)() const,
                               const char* typeName) {
    auto it = doc.FindMember(name);
    if (it == doc.MemberEnd() || it->value.IsNull()) return nullptr;
    // `wanted` is one of rapidjson's type tests, called on the value found. With IsInt,
    // {"status":"500"} is logged and gives null, so no status alert is raised.
    if (!(it->value.*wanted)()) {
        GAME_LOG(sret("reply member \"%s\" is not %s; ignored", name, typeName));
        return nullptr;
    }
    return &it->value;
}

}  // namespace

DBManager* DBManager::create() {
    auto* manager = new DBManager();
    if (manager->init()) {
        manager->autorelease();
        return manager;
    }
    delete manager;
    return nullptr;
}

bool DBManager::init() {
    if (!Node::init()) return false;
    g_instance = this;
    DBData::setRetryCount(0);
    return true;
}

DBManager::~DBManager() {
    // The timer's action captures `this`, so it must not outlive the manager.
    engine::Director::getInstance()->getScheduler()->unschedule(kResendTimer, this);
    // A newer manager may have taken the slot in its init; destroying the older one must leave
    // that pointer alone.
    if (g_instance == this) g_instance = nullptr;
}

DBManager* DBManager::getInstance() { return g_instance; }

void DBManager::Setting() {}

// ---------------------------------------------------------------------------------------------
// The queue
// ---------------------------------------------------------------------------------------------

void DBManager::pushScriptApi(const std::string& script, const std::string& params, int kind,
                              std::function<void(std::string)> success, std::function<void(int)> failure,
                              bool appendTime, bool quiet, bool retryOnly) {
    // Read before the push. A push made inside a success action finds the running command still
    // queued, so it is not sent here; finishFront sends it when its turn comes.
    const bool wasEmpty = queue_.empty();
    queue_.push_back(
            DBCommand{script, params, kind, std::move(success), std::move(failure), appendTime, quiet, retryOnly});
    ids_.push_back(++nextId_);
    if (wasEmpty) sendFront();
}

void DBManager::sendFront() {
    // A resend the player asked for replaces one that was waiting.
    engine::Director::getInstance()->getScheduler()->unschedule(kResendTimer, this);
    if (queue_.empty()) {
        awaiting_ = 0;
        return;
    }
    const DBCommand& front = queue_.front();
    // The new serial replaces the old one, so a reply to an earlier request no longer passes
    // isAwaiting.
    awaiting_ = DBData::scriptApi(front.script, front.params, front.kind, front.appendTime, front.quiet,
                                  front.retryOnly, !isResending());
}

void DBManager::finishFront(uint64_t id) {
    // The action may have emptied the queue and pushed anew. If command 5 was running and 6 is now
    // the front, 6 was already sent by its own push and must be neither removed nor sent twice.
    if (!ids_.empty() && ids_.front() == id) {
        queue_.pop_front();
        ids_.pop_front();
        resetResends();
        sendFront();
    }
}

void DBManager::resetResends() {
    resends_ = 0;
    resendPause_ = kFirstResendPause;
}

void DBManager::scheduleResend() {
    if (queue_.empty()) return;
    const uint64_t id = ids_.front();
    // Taken before the doubling: the pauses run 0.1, 0.2, 0.4 up to 51.2 seconds for the tenth
    // resend, then stay at 60 until resetResends.
    const double pause = resendPause_;
    ++resends_;
    resendPause_ = std::min(resendPause_ * 2.0, kMaxResendPause);
    awaiting_ = 0;
    // Not tied to the node's running state: the queue resends whether or not its scene is shown.
    engine::Director::getInstance()->getScheduler()->schedule(
            [this, id](float) {
                // If the command left the queue during the pause, the front has another id and is
                // not sent a second time.
                if (!ids_.empty() && ids_.front() == id) sendFront();
            },
            this, 0.0f, 0, static_cast<float>(pause), false, kResendTimer);
}

void DBManager::nextScript(const std::string& response) {
    if (queue_.empty()) return;
    const uint64_t id = ids_.front();
    awaiting_ = 0;
    // A copy: the action may push, and a push must not move the command being run.
    auto success = queue_.front().success;
    if (resends_ > 0) GAME_LOG(sret("%s went through after %d resends", queue_.front().script, resends_));
    if (success) success(response);
    finishFront(id);
}

void DBManager::skipScript() {
    if (queue_.empty()) return;
    const uint64_t id = ids_.front();
    awaiting_ = 0;
    auto failure = queue_.front().failure;
    if (failure) failure(0);
    finishFront(id);
}

void DBManager::errorScript(int code) {
    if (queue_.empty()) return;
    awaiting_ = 0;
    auto failure = queue_.front().failure;
    // The queue is still filled while this runs, so a command the action pushes is not sent and
    // goes with the rest in the clear below.
    if (failure) failure(code);
    queue_.clear();
    ids_.clear();
    resetResends();
    engine::Director::getInstance()->getScheduler()->unschedule(kResendTimer, this);
}

void DBManager::reScript() {
    if (queue_.empty()) return;
    sendFront();
}

// ---------------------------------------------------------------------------------------------
// The server's error document
// ---------------------------------------------------------------------------------------------

bool DBManager::errorCheck(const std::string& response) {
    // A reply that keeps coming back unreadable (a captive portal's page) is logged once.
    const bool logged = !isResending();
    if (logged) GAME_LOG(sret("res:%s", DBData::forLog(response)));
    rapidjson::Document doc;
    // Tested on the raw text, so a reply nested too deep never reaches the parser.
    const bool shallow = engine::jsonDepthWithin(response);
    // Iterative parsing: nesting depth cannot exhaust the stack. Invalid UTF-8 is no JSON.
    if (shallow)
        doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(response.data(),
                                                                                          response.size());
    if (!shallow || doc.HasParseError()) {
        if (logged)
            GAME_LOG(shallow ? "parse error!!"
                             : sret("parse error!! nested deeper than %d levels", engine::kMaxDocumentDepth));
        // True means the reply is dealt with: the command stays at the front for the timer to send
        // again, so it must not also be passed to nextScript.
        scheduleResend();
        return true;
    }
    // A reply such as [] parses, but FindMember below needs an object.
    if (!doc.IsObject()) {
        if (logged) GAME_LOG("invalid!");
        scheduleResend();
        return true;
    }

    AlertViewManager* alerts = AlertViewManager::getInstance();
    // "status" and "code" are tested independently and each can raise its own alert; this
    // remembers whether either did.
    bool result = false;

    if (const rapidjson::Value* status = member(doc, "status", &rapidjson::Value::IsInt, "an integer")) {
        const int code = status->GetInt();
        alerts->showAlertView(
                sret(L("通信エラー:%d"), code), L("データのダウンロードに失敗しました\n電波を確認してみてください\n"),
                [code](AlertViewManager::ButtonType button) {
                    if (button == AlertViewManager::BUTTON_1)
                        dropQueue(code);
                    else
                        resendFront();
                },
                AlertViewManager::TWO, L("キャンセル"), L("リトライ"));
        result = true;
    }

    if (const rapidjson::Value* code = member(doc, "code", &rapidjson::Value::IsString, "a string")) {
        const std::string name = text(*code);
        std::string detail;
        if (const rapidjson::Value* sql = member(doc, "sqlMessage", &rapidjson::Value::IsString, "a string"))
            detail = text(*sql);
        const std::string title = sret(L("通信エラー:%s"), name);
        // A duplicate entry gets a single button that drops the queue; other codes also offer a
        // resend.
        if (name == kDuplicateEntry) {
            alerts->showAlertView(
                    title, L(detail), [](AlertViewManager::ButtonType) { dropQueue(1); }, AlertViewManager::ONE,
                    L("OK"));
        } else {
            alerts->showAlertView(
                    title, L(detail),
                    [](AlertViewManager::ButtonType button) {
                        if (button == AlertViewManager::BUTTON_1)
                            dropQueue(1);
                        else
                            resendFront();
                    },
                    AlertViewManager::TWO, L("キャンセル"), L("リトライ"));
        }
        result = true;
    }

    // Looked up without member() because null and absent differ here. Absent leaves the outcome to
    // the tests above, null raises an alert that offers a resend, and a string raises one that can
    // only drop the queue.
    auto message = doc.FindMember("message");
    if (message == doc.MemberEnd()) return result;
    if (message->value.IsString()) {
        alerts->showAlertView(
                L("エラー"), L(text(message->value)), [](AlertViewManager::ButtonType) { dropQueue(0); },
                AlertViewManager::ONE, L("OK"));
        return true;
    }
    if (message->value.IsNull()) {
        alerts->showAlertView(
                L("通信エラー"), L("Unknown Error"),
                [](AlertViewManager::ButtonType button) {
                    if (button == AlertViewManager::BUTTON_1)
                        dropQueue(0);
                    else
                        resendFront();
                },
                AlertViewManager::TWO, L("キャンセル"), L("リトライ"));
        return true;
    }
    GAME_LOG("reply member \"message\" is neither a string nor null; ignored");
    return result;
}
