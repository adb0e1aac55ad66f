/*
 * Turns queued commands into HTTP requests and each reply into a step of the DBManager queue: the
 * next command, a skip, a silent resend or an alert. Each request carries a serial, and its reply
 * counts only while the manager still awaits that serial. The retry count is shared by all
 * commands; it returns to zero after a success or when the alert appears. The rest prepares text
 * for the log and finds the user id.
 */
#include "Classes/System/DB/DBData.h"

#include <atomic>

#include "Classes/System/Alert/AlertViewManager.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/DB/DBCommand.h"
#include "Classes/System/DB/DBManager.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "Classes/System/Network/NetworkSetup.h"
#include "Classes/System/Network/ServerSettings.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/Clock.h"
#include "host/HostBridge.h"

namespace {

using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;

constexpr int kHttpOk = 200;
const char* const kJsonHeader = "Content-Type: application/json; charset=utf-8";
const char* const kUserIdKey = "login_user_id";
const char* const kUserIdMethod = "createUserId";
// JNI notation for a method that takes no arguments and returns a Java String.
const char* const kUserIdSignature = "()Ljava/lang/String;";
// The id of a device whose host gives none.
const char* const kNoUserId = "ng";

// Counts the silent resends since the last success or alert, not per command.
int g_retryCount = 0;
// Raised before use, so the first request gets 1.
uint64_t g_lastSerial = 0;

std::string L(const std::string& key) { return localized(key); }

// Both transport alerts act on whichever manager runs when the player answers.
void resendFront() {
    if (DBManager* manager = DBManager::getInstance()) manager->reScript();
}
void dropQueue(int code) {
    if (DBManager* manager = DBManager::getInstance()) manager->errorScript(code);
}

// The player is asked after the silent resends ran out.
void showTransportAlert(bool retryOnly, int status, const std::string& clientError) {
    AlertViewManager* alerts = AlertViewManager::getInstance();
    // With a single button the player cannot drop the queue; this form also shows the status and
    // the client's error text.
    if (retryOnly) {
        alerts->showAlertView(
                sret(L("通信エラー:%d"), status), clientError, [](AlertViewManager::ButtonType) { resendFront(); },
                AlertViewManager::ONE, L("リトライ"));
        return;
    }
    alerts->showAlertView(
            L("通信失敗"), L("通信に失敗しました\n電波を確認してみてください。\n"),
            [](AlertViewManager::ButtonType button) {
                // Every answer other than the first button counts as cancelling and passes code 0
                // to errorScript.
                if (button == AlertViewManager::BUTTON_1)
                    resendFront();
                else
                    dropQueue(0);
            },
            AlertViewManager::TWO, L("リトライ"), L("キャンセル"));
}

// Length of the valid UTF-8 sequence starting at text[i], or 0.
size_t utf8SequenceLength(const std::string& text, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) return 1;
    // Lead bytes C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF, so
    // they get length 0.
    size_t length = (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
    // Must come before the loop, which reads up to length - 1 bytes ahead.
    if (length == 0 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Single-byte characters have already returned, so a second byte exists here.
    unsigned char second = byte(i + 1);
    if (c == 0xE0 && second < 0xA0) return 0;  // overlong
    if (c == 0xED && second > 0x9F) return 0;  // surrogates
    if (c == 0xF0 && second < 0x90) return 0;  // overlong
    if (c == 0xF4 && second > 0x8F) return 0;  // beyond U+10FFFF
    return length;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Sending
// ---------------------------------------------------------------------------------------------

std::shared_ptr<HttpRequest> DBData::buildRequest(const std::string& script, const std::string& params, int kind,
                                                  bool appendTime, int64_t now, bool logged) {
    auto request = HttpRequest::create();
    const std::string base = ServerSettings::getInstance()->getGameServer().url(kScriptPath) + script;
    std::string members = params;
    if (kind == DBCommand::POST) {
        if (appendTime) {
            // Without other members there is nothing to separate lgtime from.
            members += sret(members.empty() ? "\"lgtime\":%d" : ",\"lgtime\":%d", now);
        }
        // Params "id":7 with time 1000 give {"id":7,"lgtime":1000}. The caller supplies members
        // without braces; nothing here checks that they are valid JSON.
        const std::string body = "{" + members + "}";
        request->setRequestType(HttpRequest::Type::POST);
        request->setHeaders({kJsonHeader});
        request->setUrl(base);
        request->setRequestData(body);
        if (logged) {
            GAME_LOG(sret("%s", base));
            GAME_LOG(sret("body:%s", forLog(body)));
        }
    } else {
        // Begins with "&", so params must already have opened the query, as in "?id=7".
        if (appendTime) members += sret("&lgtime=%d", now);
        request->setRequestType(HttpRequest::Type::GET);
        request->setUrl(base + members);
        if (logged) GAME_LOG(sret("%s", base + members));
    }
    // Lets onResponse name the script when it logs a late reply.
    request->setTag(script);
    return request;
}

uint64_t DBData::scriptApi(const std::string& script, const std::string& params, int kind, bool appendTime, bool quiet,
                           bool retryOnly, bool logged) {
    auto request = buildRequest(script, params, kind, appendTime, engine::Clock::nowSeconds(), logged);
    const uint64_t serial = ++g_lastSerial;
    // Captures plain values and no manager pointer, so a reply that outlives its scene finds the
    // current manager, or none, when it arrives.
    request->setResponseCallback([quiet, retryOnly, serial](HttpClient*, HttpResponse* response) {
        if (response) onResponse(*response, quiet, retryOnly, serial);
    });
    HttpClient* client = HttpClient::getInstance();
    client->enableCookies();
    NetworkSetup::send(request);
    // Handed back so that the sender can tell which reply belongs to its command; onResponse
    // passes the same number to isAwaiting.
    return serial;
}

// ---------------------------------------------------------------------------------------------
// The response action
// ---------------------------------------------------------------------------------------------

bool DBData::transferSucceeded(const HttpResponse& response) {
    // Only status 200 counts, so a 204 is a failure, and so is a 200 whose body is shorter than
    // kMinimumBodyBytes.
    return response.isSucceed() && response.getResponseCode() == kHttpOk &&
           response.getResponseData().size() >= kMinimumBodyBytes;
}

void DBData::onResponse(HttpResponse& response, bool quiet, bool retryOnly, uint64_t serial) {
    // Acting on a reply nobody awaits would advance the queue past a command that is still open,
    // so it changes neither the queue nor the retry count.
    DBManager* manager = DBManager::getInstance();
    if (!manager || !manager->isAwaiting(serial)) {
        // The command it answered was resent, skipped or dropped meanwhile, or its scene is gone.
        GAME_LOG(sret("reply to request %d of %s arrives late; ignored", serial,
                      response.getHttpRequest() ? response.getHttpRequest()->getTag() : std::string()));
        return;
    }
    const std::string body = response.getResponseDataString();
    const int status = static_cast<int>(response.getResponseCode());
    // A command that keeps failing logs its first failure only.
    const bool logged = !manager->isResending();
    if (transferSucceeded(response)) {
        // The transfer worked but the body reports an error: this function neither advances the
        // queue nor touches the retry count.
        if (manager->errorCheck(body)) {
            if (logged) GAME_LOG("通信エラー");
            return;
        }
        GAME_LOG("スクリプトの実行に成功");
        manager->nextScript(body);
        // A success ends the run of failures, so later commands have all their silent resends
        // again.
        g_retryCount = 0;
        return;
    }

    const std::string clientError = response.getErrorBuffer();
    if (logged) GAME_LOG(sret("error code %d %s %s", status, clientError, forLog(body)));
    // If the limit were 3, the first three failures would raise the count to 3 and resend, and the
    // fourth would bring up the alert.
    if (g_retryCount == kMaxSilentResends) {
        g_retryCount = 0;
        // The player's "リトライ" starts a new round of tries.
        manager->resetResends();
        showTransportAlert(retryOnly, status, clientError);
    } else if (quiet && !retryOnly) {
        // A skipped command leaves the retry count as it is.
        manager->skipScript();
    } else {
        ++g_retryCount;
        manager->scheduleResend();
    }
}

int DBData::getRetryCount() { return g_retryCount; }
// The limit is tested for equality, so a count above kMaxSilentResends would not bring up the
// alert.
void DBData::setRetryCount(int count) { g_retryCount = count; }

std::string DBData::forLog(const std::string& text) {
    std::string out;
    // The limit is in bytes, not characters.
    const size_t limit = std::min(text.size(), kLoggedBodyBytes);
    out.reserve(limit + 32);
    size_t i = 0;
    while (i < limit) {
        // Looks at the full text rather than the part within the limit, so a character that
        // straddles the limit is recognised as valid and left out whole instead of becoming "?".
        size_t length = utf8SequenceLength(text, i);
        if (length == 0) {
            out += '?';
            // Moves on by one byte only, so a valid character right after a damaged byte is still
            // kept.
            ++i;
            continue;
        }
        if (i + length > limit) break;
        out.append(text, i, length);
        i += length;
    }
    // Gives the size of the whole text, not of the part that was cut off.
    if (i < text.size()) out += sret("... (%d bytes)", text.size());
    return out;
}

// ---------------------------------------------------------------------------------------------
// The user id
// ---------------------------------------------------------------------------------------------

std::string DBData::createUserId() {
    // Also empty while the store is not loaded, in which case the host is asked even if an id is
    // stored.
    std::string stored = UserDefaultCache::getInstance()->getStringForKey(kUserIdKey, "");
    if (!stored.empty()) return stored;
    std::optional<std::string> made = host::callString(kUserIdMethod, kUserIdSignature);
    if (!made) {
        GAME_LOG("the host gives no user id; \"ng\" is used");
        return kNoUserId;
    }
    // The new id is not saved here; until something stores it under kUserIdKey, each call asks the
    // host again.
    return *made;
}
