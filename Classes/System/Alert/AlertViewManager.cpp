/*
 * Pairs each native alert with the action to run on its button: showAlertView stores the action
 * under a fresh id and sends that id to the host, and onClickCallback uses it to find the action
 * again.
 */
#include "Classes/System/Alert/AlertViewManager.h"

#include "Classes/Pigs/GameManager.h"
#include "Classes/System/Alert/AlertView.h"
#include "engine/base/Log.h"

AlertViewManager* AlertViewManager::getInstance() {
    static AlertViewManager instance;
    return &instance;
}

void AlertViewManager::showAlertView(const std::string& title, const std::string& message, Callback callback,
                                     ButtonCount count, const std::string& text1, const std::string& text2,
                                     const std::string& text3) {
    if (GameManager* manager = GameManager::getInstance()) manager->setInsteCount();
    int id = -1;
    if (callback) {
        id = nextId_;
        pending_[id] = std::move(callback);
        // The wrap comes one step before the largest 32-bit int, so the increment can't overflow
        // and -1 stays free for alerts without an action.
        nextId_ = nextId_ == kLastId ? 0 : nextId_ + 1;
    }
    AlertView::showAlertView(title, message, count, text1, text2, text3, id);
}

void AlertViewManager::onClickCallback(ButtonType button, int id) {
    if (id < 0) return;
    auto it = pending_.find(id);
    if (it == pending_.end()) {
        engine::log("alert click for id %d, which has no pending alert: ignored", id);
        return;
    }
    // Taken out first: the action may show the next alert.
    Callback callback = std::move(it->second);
    // A second report of the same id then finds nothing.
    pending_.erase(it);
    callback(button);
}

void AlertViewManager::resetForTests(int nextId) {
    pending_.clear();
    nextId_ = nextId;
}
