#pragma once
// Native alert dialogs: the host draws them, the game keeps each pending alert's action
// under an id and runs it when the host reports the pressed button. The host's report
// reaches onClickCallback through the engine's main-thread queue. Main thread only.
#include <functional>
#include <map>
#include <string>

class AlertViewManager {
public:
    enum ButtonCount { ONE = 1, TWO = 2, THREE = 3 };
    // The button the host reports: 0 for the button labelled text1, 1 text2, 2 text3.
    enum ButtonType { BUTTON_1 = 0, BUTTON_2 = 1, BUTTON_3 = 2 };
    using Callback = std::function<void(ButtonType)>;

    // Ids count up from 0 and wrap to 0 after this one.
    static constexpr int kLastId = 2147483646;

    static AlertViewManager* getInstance();

    // Shows an alert; an empty callback sends the id -1, whose click is ignored.
    void showAlertView(const std::string& title, const std::string& message, Callback callback, ButtonCount count,
                       const std::string& text1, const std::string& text2 = "", const std::string& text3 = "");
    // Runs and forgets the action of alert `id`; unknown and negative ids are dropped.
    void onClickCallback(ButtonType button, int id);

    size_t getPendingCount() const { return pending_.size(); }
    int getNextId() const { return nextId_; }
    // Back to a fresh process (no pending alerts, next id 0), or a chosen next id, for tests.
    void resetForTests(int nextId = 0);

private:
    AlertViewManager() = default;

    int nextId_ = 0;
    std::map<int, Callback> pending_;
};
