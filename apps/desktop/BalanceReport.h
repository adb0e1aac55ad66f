#pragma once
// The designer's balance report: one CSV row per game minute with what the farm shows and
// stores (coins, production, stock, pigs, kinds discovered, feeds, ranks, houses, dogs, resets,
// videos watched, enemies met, whether the reset is open), and a PNG plot of the run drawn by
// gnuplot at the end: coins and production on a logarithmic axis with the resets marked, and
// the kinds discovered. Main thread only.
#include <cstdio>
#include <string>
#include <vector>

namespace desktop {

class BalanceReport {
public:
    // Frames between two rows: one game minute.
    static constexpr long long kRowFrames = 3600;

    // Opens the CSV (empty `csvPath`: none) and checks that the plot can be written and drawn
    // (empty `plotPath`: none); false with one line in `error` when either cannot.
    bool open(const std::string& csvPath, const std::string& plotPath, std::string& error);
    ~BalanceReport();

    // Called once per frame; adds a row on every game minute once the farm runs. `videos` is
    // the number of rewarded videos watched to their end so far.
    void step(long long frame, long long videos);
    // Adds the row of the last frame (when it is not on a minute), closes the CSV and draws the
    // plot; false when the plot could not be drawn.
    bool finish(long long frame, long long videos);

    struct Row {
        double minutes = 0;
        std::string coin, mps, stock;  // exact, as the game prints them
        double coinValue = 0, mpsValue = 0;
        long long pigs = 0, kinds = 0, feedUnits = 0, feedRanks = 0, pigHouse = 0, dogHouse = 0, dogs = 0;
        long long resets = 0, videos = 0, enemiesMet = 0;
        bool resetOpen = false;
    };
    const std::vector<Row>& rows() const { return rows_; }

private:
    void addRow(long long frame, long long videos);
    bool drawPlot() const;

    std::FILE* csv_ = nullptr;
    std::string plotPath_;
    std::vector<Row> rows_;
    long long lastRowFrame_ = -1;
    // Enemies met before the last reset (the farm's own count starts again at each reset).
    long long enemiesBefore_ = 0;
    long long lastEnemyCount_ = 0;
    // The reset was open at some frame since the last row; the first frame it was open.
    bool resetOpenInRow_ = false;
    long long firstResetOpenFrame_ = -1;
    bool active_ = false;
};

}  // namespace desktop
