#pragma once
// The callbacks the host calls, on any of its threads. The game defines them; each only
// copies its arguments and hands the work to the engine's run-on-main-thread queue.
#include <string>

namespace native {

void onMovieCallback();
void onMovieEndCallback();
void onMovieErrorCallback();
void onRestartCallback();
void onGameDestroy();
void onTokenCallback(const std::string& token);
void onShareCallback(int bonusType);
void onClickCallback(int button, int alertId);

}  // namespace native
