/*
 * Samples the farm's economy at a fixed interval of frames, writes each sample as a CSV row and,
 * at the end of the run, draws the samples with gnuplot. Nothing is recorded until open has
 * succeeded with at least one path; step then runs once per frame, and finish adds a last row,
 * closes the CSV and draws the plot. Rows go to the CSV at once and are also kept in memory,
 * because the plot is built from them and not from the file.
 */
#include "apps/desktop/BalanceReport.h"

#include <sys/wait.h>
#include <cmath>
#include <cstdlib>

#include "Classes/Pigs/Coin.h"
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/MasterTables.h"

namespace desktop {

namespace {

// The 16 columns must keep the order and number of the values addRow prints.
constexpr const char* kHeader =
        "game_minutes,game_hours,coin,mps,stock,pigs,kinds,feed_units,feed_ranks,pig_house,dog_house,dogs,resets,"
        "videos,enemies_met,reset_open\n";
// The last feed at its top rank opens the reset button of the status screen.
constexpr int kLastEsa = kEsaCount - 1;
constexpr int kTopRank = kEsaRankCount - 1;

// Loses digits on large amounts, so it serves only the plot; the CSV takes its money columns from
// coinToString.
double toDouble(const Coin& coin) { return coin.convert_to<double>(); }

}  // namespace

// Tries both outputs before the run starts, so that a bad path or a missing gnuplot shows up at
// once and not after hours of play. An empty path switches that output off, and with both empty
// the report stays inactive yet still returns true.
bool BalanceReport::open(const std::string& csvPath, const std::string& plotPath, std::string& error) {
    if (!csvPath.empty()) {
        csv_ = std::fopen(csvPath.c_str(), "w");
        // The flush forces the header out of the buffer, so a failing write is noticed here.
        if (!csv_ || std::fputs(kHeader, csv_) < 0 || std::fflush(csv_) != 0) {
            error = "cannot write the report \"" + csvPath + "\"";
            return false;
        }
    }
    if (!plotPath.empty()) {
        // Opening for writing creates the file or empties an existing picture; drawPlot later has
        // gnuplot write to the same path.
        std::FILE* plot = std::fopen(plotPath.c_str(), "wb");
        if (!plot) {
            error = "cannot write the report plot \"" + plotPath + "\"";
            return false;
        }
        std::fclose(plot);
        if (std::system("gnuplot --version >/dev/null 2>&1") != 0) {
            error = "the report plot needs gnuplot, which is not installed";
            return false;
        }
        plotPath_ = plotPath;
    }
    active_ = csv_ || !plotPath_.empty();
    return true;
}

// Closes the CSV only if finish has not, since finish clears the pointer.
BalanceReport::~BalanceReport() {
    if (csv_) std::fclose(csv_);
}

void BalanceReport::step(long long frame, long long videos) {
    if (!active_) return;
    // Watched every frame: the bot may take the reset within the minute it opened.
    GameManager* manager = GameManager::getInstance();
    // The flag holds until the next row is written. If the last feed reaches its top rank and the
    // farm is reset before that row, the row still shows reset_open as 1.
    if (manager && manager->getFarm() && manager->getEsaRank(kLastEsa) == kTopRank) {
        resetOpenInRow_ = true;
        if (firstResetOpenFrame_ < 0) firstResetOpenFrame_ = frame;
    }
    if (frame % kRowFrames == 0) addRow(frame, videos);
}

// Returns false when closing the CSV or drawing the plot failed. Afterwards the report is
// inactive, so another call does nothing and returns true.
bool BalanceReport::finish(long long frame, long long videos) {
    if (!active_) return true;
    // When the run ends exactly on a row frame, step may have written that row already; the check
    // avoids a duplicate.
    if (frame != lastRowFrame_) addRow(frame, videos);
    bool ok = true;
    if (csv_) {
        // Closing can still report a write error, so its result counts.
        ok = std::fclose(csv_) == 0;
        csv_ = nullptr;
    }
    // drawPlot stands first in the condition so that a CSV error does not prevent the picture.
    if (!plotPath_.empty()) ok = drawPlot() && ok;
    active_ = false;
    return ok;
}

void BalanceReport::addRow(long long frame, long long videos) {
    GameManager* manager = GameManager::getInstance();
    if (!manager || !manager->getFarm()) return;  // the splash, or a farm being replaced
    lastRowFrame_ = frame;
    Row row;
    row.minutes = static_cast<double>(frame) / kRowFrames;
    row.coin = coinToString(manager->getCoin());
    row.mps = coinToString(manager->getMps());
    row.stock = coinToString(manager->getStockCoin());
    row.coinValue = toDouble(manager->getCoin());
    row.mpsValue = toDouble(manager->getMps());
    row.pigs = manager->getPigsNum();
    const GameManagerData& data = manager->getData();
    for (int kind = 0; kind < kCollectablePigCount; ++kind) row.kinds += data.pigHistory[kind] ? 1 : 0;
    for (int esa = 0; esa < kEsaCount; ++esa) {
        row.feedUnits += manager->getEsaNum(esa);
        row.feedRanks += manager->getEsaRank(esa);
    }
    row.pigHouse = manager->getPigHouseRank();
    row.dogHouse = manager->getDogHouseRank();
    row.dogs = manager->getDogCount();
    row.resets = manager->getAround();
    row.videos = videos;
    const long long enemies = manager->getEnemyCount();
    // The game's count can start over, so a drop adds the last seen value to the running total.
    // Counts of 5, 12 and 3 in successive rows give 5, 12 and 15 enemies met.
    if (enemies < lastEnemyCount_) enemiesBefore_ += lastEnemyCount_;
    lastEnemyCount_ = enemies;
    row.enemiesMet = enemiesBefore_ + enemies;
    row.resetOpen = resetOpenInRow_ || manager->getEsaRank(kLastEsa) == kTopRank;
    resetOpenInRow_ = false;
    rows_.push_back(row);
    if (csv_) {
        std::fprintf(csv_, "%.2f,%.4f,%s,%s,%s,%lld,%lld,%lld,%lld,%lld,%lld,%lld,%lld,%lld,%lld,%d\n", row.minutes,
                     row.minutes / 60.0, row.coin.c_str(), row.mps.c_str(), row.stock.c_str(), row.pigs, row.kinds,
                     row.feedUnits, row.feedRanks, row.pigHouse, row.dogHouse, row.dogs, row.resets, row.videos,
                     row.enemiesMet, row.resetOpen ? 1 : 0);
        // Flushed per row, so a run that is killed keeps the rows written so far.
        std::fflush(csv_);
    }
}

bool BalanceReport::drawPlot() const {
    if (rows_.empty()) {
        // gnuplot would only fail on the empty data with a message of its own; the empty file
        // made at the start to check the place goes, so that no picture seems to be there.
        std::fprintf(stderr,
                     "pigfarm: no report plot \"%s\": the farm never ran in this run, so the report has no rows "
                     "(a first start stays on the splash until the game server answers)\n",
                     plotPath_.c_str());
        std::remove(plotPath_.c_str());
        return false;
    }
    std::FILE* gp = popen("gnuplot", "w");
    if (!gp) {
        std::fprintf(stderr, "pigfarm: cannot start gnuplot for the report plot\n");
        return false;
    }
    // At least one game minute, because a single row at frame 0 would otherwise give the x axis an
    // empty range.
    const double hours = rows_.empty() ? 1.0 : std::max(rows_.back().minutes / 60.0, 1.0 / 60.0);
    std::fprintf(gp, "set terminal pngcairo size 1600,1100 enhanced font 'Sans,13' linewidth 2\n");
    std::fprintf(gp, "set output '%s'\n", plotPath_.c_str());
    // The samples go into a named data block, which both panels can read from the one pipe.
    std::fprintf(gp, "$run << EOD\n");
    // Hours, coins, production, kinds discovered, resets (zero money is no point on a log axis).
    for (const Row& row : rows_)
        std::fprintf(gp, "%.5f %.6g %.6g %lld %lld\n", row.minutes / 60.0, row.coinValue > 0 ? row.coinValue : NAN,
                     row.mpsValue > 0 ? row.mpsValue : NAN, row.kinds, row.resets);
    std::fprintf(gp, "EOD\n");
    std::fprintf(gp,
                 "set datafile missing NaN\nset multiplot layout 2,1 title 'Farm balance over %.1f game hours' "
                 "font 'Sans,18'\n",
                 hours);
    // Both panels share the time axis: the same margins keep their hours under each other.
    std::fprintf(gp,
                 "set xrange [0:%.5f]\nset grid xtics ytics mytics lc rgb '#dddddd'\n"
                 "set lmargin 14\nset rmargin 4\nset key tmargin right horizontal box\n",
                 hours);
    // The first moment a reset was possible and each reset, on both panels, labelled upright
    // beside their lines so that close resets stay readable.
    int arrows = 0;
    // A negative frame means the reset never opened. Arrow and label share a number, and each mark
    // needs its own, or it would replace an earlier one.
    if (firstResetOpenFrame_ >= 0) {
        const double at = static_cast<double>(firstResetOpenFrame_) / kRowFrames / 60.0;
        ++arrows;
        std::fprintf(gp,
                     "set arrow %d from %.5f, graph 0 to %.5f, graph 1 nohead dt 3 lw 2 lc rgb '#2e8b57'\n"
                     "set label %d 'first reset possible' at %.5f, graph 0.98 right rotate by 90 offset -0.6,0 "
                     "tc rgb '#2e8b57'\n",
                     arrows, at, at, arrows, at);
    }
    long long resets = 0;
    for (const Row& row : rows_) {
        // Draws one mark per rise in the count, at the time of the row that first shows it. Rows
        // with 0, 1, 1, 3 resets give the marks "reset 1" and "reset 3".
        if (row.resets <= resets) continue;
        resets = row.resets;
        const double at = row.minutes / 60.0;
        ++arrows;
        std::fprintf(gp,
                     "set arrow %d from %.5f, graph 0 to %.5f, graph 1 nohead dt 2 lw 1.5 lc rgb '#aa3333'\n"
                     "set label %d 'reset %lld' at %.5f, graph 0.98 right rotate by 90 offset 1.2,0 "
                     "tc rgb '#aa3333'\n",
                     arrows, at, at, arrows, resets, at);
    }
    // Takes the heights from 0.33 to 0.95 and leaves the strip above for the common title. The
    // doubled percent sign reaches gnuplot as a single one.
    std::fprintf(gp,
                 "set size 1,0.62\nset origin 0,0.33\nset title 'Coins and production (log scale)'\n"
                 "set logscale y\nset format y '10^{%%L}'\nset ylabel 'coins / coins per second'\n"
                 "set xlabel 'game time (hours)'\n"
                 "plot $run using 1:2 with lines lc rgb '#1f77b4' title 'coins held', "
                 "$run using 1:3 with lines lc rgb '#ff7f0e' title 'production (coins per second)'\n");
    // Settings carry over from the panel above, so the log scale and its number format must be
    // undone here; a count of zero has no place on a log axis.
    std::fprintf(gp,
                 "set size 1,0.33\nset origin 0,0\nset title 'Pig kinds discovered'\nunset logscale y\n"
                 "set format y '%%g'\nset yrange [0:%d]\nset ytics 0,8,%d\nset ylabel 'kinds (of %d)'\n"
                 "plot $run using 1:4 with steps lc rgb '#6a3d9a' title 'kinds discovered'\n",
                 kCollectablePigCount, kCollectablePigCount, kCollectablePigCount);
    std::fprintf(gp, "unset multiplot\n");
    // Closing the pipe ends gnuplot's input and waits for it to exit, so the picture is complete
    // before success is reported.
    const int status = pclose(gp);
    if (status != 0) {
        std::fprintf(stderr, "pigfarm: gnuplot could not draw the report plot \"%s\"\n", plotPath_.c_str());
        return false;
    }
    return true;
}

}  // namespace desktop
