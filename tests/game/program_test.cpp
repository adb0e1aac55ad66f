// The desktop program: its options, the script parser, and whole headless runs of the
// built binary with the state it writes at exit.
#include <sys/wait.h>
#include <cstdlib>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "apps/desktop/Options.h"
#include "apps/desktop/ProgressBar.h"
#include "apps/desktop/RendererSetting.h"
#include "apps/desktop/Script.h"
#include "engine/base/Log.h"
#include "tests/game/GameFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ClosedPort.h"

namespace gametest {
namespace {

using desktop::ScriptEvent;

// Two sorts of test share this fixture. Some call the option and script parsers directly and read
// the captured log. The others start the built program as a child process and can judge it by its
// exit status, its output and the files it leaves, so their state is passed in through files and
// options.
class ProgramTest : public GameTest {
protected:
    using Run = testsupport::ProgramRun;
    // Runs the program with `args` (a command line's words), its standard error merged into
    // the output.
    static Run run(const std::string& args) { return testsupport::runShell(std::string(PIGFARM_BINARY) + " " + args); }
    // A data directory holding the settings document an earlier start saved, so the
    // splash reaches the farm without the network.
    std::string seededDataDir() {
        // Returns the same folder on each call within a test and may be called again: the folder
        // is kept, and the settings file is simply written anew.
        std::string dir = dataDir + "/data";
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/init.json") << "{}";
        return dir;
    }
    // Settings that point every server at a closed port, so a run never meets a server that
    // happens to listen on the default ports.
    std::string offlineSettings() { return closed.writeSettings(dataDir + "/offline.json"); }
    // The stream is a temporary, closed at the end of its statement, so the text is complete on
    // disk before a child process opens the file.
    std::string write(const std::string& name, const std::string& text) {
        std::string path = dataDir + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    // A file that does not exist reads as empty text, which does not parse. One false therefore
    // covers a missing file, broken JSON and a document that is not an object.
    bool readJson(const std::string& path, rapidjson::Document& doc) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        doc.Parse(text.str().c_str());
        return !doc.HasParseError() && doc.IsObject();
    }

    // A member rather than a local, so it lives as long as the test and outlasts the child
    // processes that use its settings file.
    testsupport::ClosedPort closed;
};

// ---------------------------------------------------------------------------------------------
// Options
// ---------------------------------------------------------------------------------------------

TEST_F(ProgramTest, OptionsAreReadFromTheTable) {
    desktop::Options o;
    std::string error;
    ASSERT_TRUE(desktop::parseOptions(
            {"--headless", "--frames", "600", "--seed", "7", "--data-dir", "/tmp/x", "--script", "s.txt",
             "--state-json", "o.json", "--settings", "set.json", "--clock", "2026-01-05T10:00:00"},
            o, error))
            << error;
    EXPECT_TRUE(o.headless);
    // Frames, seed and clock are optional values and are read with a star; the text options are
    // plain strings.
    EXPECT_EQ(*o.frames, 600);
    EXPECT_EQ(*o.seed, 7u);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.scriptFile, "s.txt");
    EXPECT_EQ(o.stateJson, "o.json");
    EXPECT_EQ(o.settingsFile, "set.json");
    EXPECT_DOUBLE_EQ(*o.clock, kMorning);
}

// The option is left empty when it is not given, so the caller can tell "no choice made" from a
// chosen renderer and fall back on the settings.
TEST_F(ProgramTest, TheRendererComesFromTheOptionElseFromTheSettings) {
    desktop::Options o;
    std::string error;
    ASSERT_TRUE(desktop::parseOptions({"--headless"}, o, error)) << error;
    EXPECT_FALSE(o.drawing.has_value());
    ASSERT_TRUE(desktop::parseOptions({"--renderer", "software"}, o, error)) << error;
    EXPECT_EQ(o.drawing, engine::WindowDrawing::Software);
    desktop::Options bad;
    EXPECT_FALSE(desktop::parseOptions({"--renderer", "gpu"}, bad, error));

    using engine::WindowDrawing;
    // One settings text, whether it is accepted, and the drawing mode that must result.
    struct Case {
        const char* text;
        bool ok;
        WindowDrawing expected;  // from Accelerated before
    };
    // A missing key and a document that is not an object both leave the mode alone without
    // complaint. A wrong value also leaves it alone but is refused: names are case-sensitive, and
    // null counts as a wrong value, not as a missing key.
    const Case cases[] = {
            {R"({})", true, WindowDrawing::Accelerated},
            {R"({"renderer": "auto"})", true, WindowDrawing::Automatic},
            {R"({"renderer": "software", "ads": {}})", true, WindowDrawing::Software},
            {R"({"renderer": "accelerated"})", true, WindowDrawing::Accelerated},
            {R"({"renderer": "Software"})", false, WindowDrawing::Accelerated},
            {R"({"renderer": 1})", false, WindowDrawing::Accelerated},
            {R"({"renderer": null})", false, WindowDrawing::Accelerated},
            {R"([1, 2])", true, WindowDrawing::Accelerated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WindowDrawing drawing = WindowDrawing::Accelerated;
        // Cleared for each case, as the count below must be exactly one line for a refused value
        // and none for an accepted one.
        logs.clear();
        EXPECT_EQ(desktop::parseRendererSetting(c.text, "set.json", drawing), c.ok);
        EXPECT_EQ(drawing, c.expected);
        EXPECT_EQ(loggedCount("\"renderer\" in \"set.json\""), c.ok ? 0 : 1);
    }
}

// These cover a value left out, a negative number, letters after digits, a date that does not
// exist and a word without dashes. The seed 4294967296 is 2 to the power of 32, one more than an
// unsigned 32-bit number can hold.
TEST_F(ProgramTest, BadOptionsAreRefused) {
    const std::vector<std::vector<std::string>> bad = {
            {"--window"},
            {"--frames"},
            {"--frames", "-1"},
            {"--frames", "12x"},
            {"--seed", "4294967296"},
            {"--clock", "yesterday"},
            {"--clock", "2026-13-40T10:00:00"},
            {"headless"},
    };
    for (const auto& args : bad) {
        desktop::Options o;
        std::string error;
        EXPECT_FALSE(desktop::parseOptions(args, o, error)) << args[0];
        // A refusal must come with a message, because the caller has nothing else to show the
        // user.
        EXPECT_FALSE(error.empty());
    }
}

// Without a zone the time is local, with a trailing Z it is UTC: ten seconds after the start of
// 1970 is 10.0. The seconds may be left out, and a space may stand in for the T.
TEST_F(ProgramTest, IsoTimesInLocalTimeAndUtc) {
    EXPECT_DOUBLE_EQ(*desktop::parseIsoTime("2026-01-05 10:00"), kMorning);
    EXPECT_DOUBLE_EQ(*desktop::parseIsoTime("1970-01-01T00:00:10Z"), 10.0);
}

// ---------------------------------------------------------------------------------------------
// Script
// ---------------------------------------------------------------------------------------------

TEST_F(ProgramTest, ScriptLinesBecomeEventsInFrameOrder) {
    auto events = desktop::parseScript(
            "# a comment\n"
            "\n"
            "30 drag 1 2 3 4\n"
            "10 tap 320 568\r\n"
            "10 back\n"
            "40 background\n"
            "41 wait 3600.5\n"
            "42 foreground\n",
            "t");
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].kind, ScriptEvent::Kind::Tap);
    EXPECT_EQ(events[0].frame, 10);
    EXPECT_FLOAT_EQ(events[0].x1, 320);
    EXPECT_FLOAT_EQ(events[0].y1, 568);
    EXPECT_EQ(events[1].kind, ScriptEvent::Kind::Back);
    EXPECT_EQ(events[2].kind, ScriptEvent::Kind::Drag);
    EXPECT_FLOAT_EQ(events[2].y2, 4);
    EXPECT_EQ(events[3].kind, ScriptEvent::Kind::Background);
    EXPECT_DOUBLE_EQ(events[4].seconds, 3600.5);
    EXPECT_EQ(events[5].kind, ScriptEvent::Kind::Foreground);
    EXPECT_TRUE(logs.empty());

    // take(n) hands out the events up to and including frame n and does not return them again:
    // none by 9, three by 35, and the remaining three by 100. A jump over several frames thus
    // loses no event.
    desktop::Script script(events);
    EXPECT_EQ(script.take(9).size(), 0u);
    EXPECT_EQ(script.take(35).size(), 3u);  // frame 10 twice, 30
    EXPECT_FALSE(script.done());
    EXPECT_EQ(script.take(100).size(), 3u);
    EXPECT_TRUE(script.done());
}

// A bad line is dropped on its own and the lines around it still count. The list holds unknown
// words, missing and surplus arguments, a negative frame, a negative wait, and coordinates that
// are not finite numbers (1e400 is too large for a double).
TEST_F(ProgramTest, BadScriptLinesAreLoggedWithTheirNumberAndSkipped) {
    const char* bad[] = {
            "tap 1 2", "10",      "x tap 1 2",  "-3 back",     "10 tap 1",     "10 tap 1 2 3",   "10 drag 1 2 3",
            "10 fly",  "10 wait", "10 wait -1", "10 back now", "10 tap nan 2", "10 tap 1e400 2",
    };
    std::string text = "5 back\n";
    for (const char* line : bad) text += std::string(line) + "\n";
    text += "6 back\n";
    auto events = desktop::parseScript(text, "bad.txt");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].line, static_cast<int>(std::size(bad)) + 2);
    EXPECT_EQ(loggedCount("script bad.txt:"), static_cast<int>(std::size(bad)));
    EXPECT_TRUE(logged("script bad.txt:2:"));
}

// ---------------------------------------------------------------------------------------------
// The built program
// ---------------------------------------------------------------------------------------------

TEST_F(ProgramTest, HeadlessRunWritesTheStateOfAFreshFarm) {
    const std::string out = dataDir + "/out.json";
    Run r = run("--headless --frames 600 --seed 3 --clock 2026-01-05T10:00:00 --data-dir " + seededDataDir() +
                " --settings " + offlineSettings() + " --state-json " + out);
    ASSERT_EQ(r.status, 0) << r.output;
    rapidjson::Document doc;
    ASSERT_TRUE(readJson(out, doc)) << r.output;
    EXPECT_STREQ(doc["scene"].GetString(), "main");
    // Amounts are written as strings because coins can outgrow a JSON reader's integers. The types
    // are asserted before the values are read, as the getters require the right type.
    for (const char* money : {"coin", "stock", "mps"}) ASSERT_TRUE(doc[money].IsString()) << money;
    EXPECT_STREQ(doc["coin"].GetString(), "0");
    EXPECT_STREQ(doc["stock"].GetString(), "0");
    EXPECT_STREQ(doc["mps"].GetString(), "1");
    for (const char* count : {"pigs", "enemies", "tutorial", "frame_all", "pig_house", "dog_house", "dogs", "around"})
        ASSERT_TRUE(doc[count].IsInt()) << count;
    EXPECT_EQ(doc["enemies"].GetInt(), 0);
    EXPECT_EQ(doc["tutorial"].GetInt(), 0);
    // The farm's counter starts when the splash hands over, so it must stay below the 600 frames
    // of the run. Being above 500 shows that the splash took fewer than 100 of them.
    EXPECT_GT(doc["frame_all"].GetInt(), 500);
    EXPECT_LT(doc["frame_all"].GetInt(), 600);
    EXPECT_FALSE(doc["paused"].GetBool());
    EXPECT_FALSE(doc["boost"].GetBool());
    // One entry for each of the 50 kinds. Kind 0 is already true because the farm records it in
    // its first frames.
    ASSERT_EQ(doc["pig_history"].Size(), 50u);
    EXPECT_TRUE(doc["pig_history"][0].GetBool());
    EXPECT_FALSE(doc["pig_history"][1].GetBool());
    ASSERT_EQ(doc["esa_num"].Size(), 11u);
    ASSERT_EQ(doc["esa_rank"].Size(), 11u);
    EXPECT_TRUE(doc["popups"].IsArray());
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/data/UserDataDB.db"));
}

TEST_F(ProgramTest, PressLinesNameTheWidgetByPath) {
    auto events = desktop::parseScript("7 press resetmenu/buybutton\n8 press\n9 press a b\n10 press etc\n", "p.txt");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, ScriptEvent::Kind::Press);
    EXPECT_EQ(events[0].path, "resetmenu/buybutton");
    EXPECT_EQ(events[1].path, "etc");
    EXPECT_EQ(events[1].line, 4);
    EXPECT_TRUE(logged("script p.txt:2:"));
    EXPECT_TRUE(logged("script p.txt:3:"));
}

// The save tool prepares the farm first, the program then plays the script on it, and the tool
// finally reads the save back. This checks that a press has a lasting effect and is not merely
// logged.
TEST_F(ProgramTest, ScriptPressesWidgetsAndTheStateListsTheTextsOnScreen) {
    const std::string data = seededDataDir();
    // The common start of the tool's command line. It ends in a space so that a command can be
    // appended directly.
    const std::string save =
            std::string(PIGFARM_SAVE_BINARY) + " --data-dir " + data + " --settings " + offlineSettings() + " ";
    // With the tutorial done no hints cover the screen, and with an id stored there is no sign-up
    // to fail on the closed port.
    ASSERT_EQ(std::system((save + "set int tutorial 2 >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system((save + "set string login_user_id program-test >/dev/null").c_str()), 0);
    // The five lines cover each outcome: the first and the last work, while those between meet a
    // missing, a disabled and a hidden widget. A press that cannot be made is reported and the run
    // goes on.
    const std::string script = write("press.txt",
                                     "200 press etc\n"
                                     "210 press nosuch\n"
                                     "220 press resetmenu/buybutton\n"
                                     "225 press scroll_1\n"
                                     "230 press bgm/pushbutton01\n");
    const std::string out = dataDir + "/pressed.json";
    // The splash has handed over to the farm well before frame 200.
    Run r = run("--headless --frames 240 --seed 1 --clock 2026-01-05T10:00:00 --lang ja --data-dir " + data +
                " --settings " + offlineSettings() + " --script " + script + " --state-json " + out);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("script line 2: press nosuch: the widget is missing; line skipped"), std::string::npos)
            << r.output;
    EXPECT_NE(r.output.find("script line 3: press resetmenu/buybutton: the widget is disabled"), std::string::npos);
    EXPECT_NE(r.output.find("script line 4: press scroll_1: the widget is hidden"), std::string::npos);
    EXPECT_EQ(r.output.find("script line 1:"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("script line 5:"), std::string::npos);

    rapidjson::Document doc;
    ASSERT_TRUE(readJson(out, doc)) << r.output;
    ASSERT_TRUE(doc["texts"].IsArray());
    std::vector<std::string> texts;
    for (const auto& text : doc["texts"].GetArray()) texts.push_back(text.GetString());
    // The status screen's rows in the order they are drawn, and the menu bar in front.
    const auto at = [&](const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) - texts.begin();
    };
    EXPECT_LT(at("■プッシュ通知"), at("■BGM"));
    EXPECT_LT(at("■BGM"), at("■SE"));
    EXPECT_LT(at("■SE"), at("その他"));
    // This check completes the chain above. A missing text would get the list's size as its
    // position, so only with this last one inside the list are the other three proved present too.
    EXPECT_LT(at("その他"), static_cast<long>(texts.size()));
    // The feed screen is hidden: none of its rows is listed.
    EXPECT_EQ(at("注文"), static_cast<long>(texts.size()));

    // The tool's standard error is left out, since a log line ahead of the answer would spoil the
    // comparison. The first five characters are compared, which drops the line end.
    const Run answer = testsupport::runShell(save + "get bool bgm", testsupport::ChildOutput::StdoutOnly);
    EXPECT_EQ(answer.output.substr(0, 5), "false") << answer.output;
}

// Ten frames are too few to leave the splash. There is no farm to describe yet, so the document
// has "scene" as its one member, and readers must not expect the others.
TEST_F(ProgramTest, BeforeTheMainSceneOnlyTheSceneIsWritten) {
    const std::string out = dataDir + "/early.json";
    Run r = run("--headless --frames 10 --data-dir " + dataDir + "/data --settings " + offlineSettings() +
                " --state-json " + out);
    ASSERT_EQ(r.status, 0) << r.output;
    rapidjson::Document doc;
    ASSERT_TRUE(readJson(out, doc));
    EXPECT_EQ(doc.MemberCount(), 1u);
    EXPECT_STREQ(doc["scene"].GetString(), "splash");
}

TEST_F(ProgramTest, UnknownFlagPrintsTheUsage) {
    Run r = run("--headless --fast");
    // Status 2 stands for a wrong command line; the tests below expect 1 when the options are fine
    // but the run cannot be done.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("unknown option \"--fast\""), std::string::npos);
    EXPECT_NE(r.output.find("--state-json FILE"), std::string::npos);
}

TEST_F(ProgramTest, ScriptedBackKeyAndQuitEndTheRunEarly) {
    // A fresh farm of a player who signed up before (no sign-up, so no network alert takes
    // the back key) opens the tutorial's first four hints one after the other: four backs
    // close them, the fifth asks whether to quit. The quit dialog's first button ("はい")
    // sits at a third of the width and height.
    const std::string data = seededDataDir();
    ASSERT_EQ(std::system((std::string(PIGFARM_SAVE_BINARY) + " --data-dir " + data +
                           " set string login_user_id program-test >/dev/null")
                                  .c_str()),
              0);
    // The backs are a few frames apart, so each hint can close and the next one open in between.
    // The wrong line among them must be skipped without disturbing the others. The tap lies at 640
    // / 3 = 213.3 and 1136 / 3 = 378.6.
    const std::string script = write("quit.txt",
                                     "100 back\n"
                                     "103 back\n"
                                     "this line is wrong\n"
                                     "106 back\n"
                                     "109 back\n"
                                     "115 back\n"
                                     "140 tap 213.3 378.6\n");
    const std::string out = dataDir + "/quit.json";
    Run r = run("--headless --frames 600 --seed 1 --data-dir " + data + " --settings " + offlineSettings() +
                " --script " + script + " --state-json " + out);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("quit.txt:3:"), std::string::npos) << r.output;
    rapidjson::Document doc;
    ASSERT_TRUE(readJson(out, doc));
    EXPECT_STREQ(doc["scene"].GetString(), "main");
    // A full run of 600 frames brings this counter above 500, so a value below 120 shows that the
    // tap ended the run. The state file is written on this way out too.
    EXPECT_LT(doc["frame_all"].GetInt(), 120);
    EXPECT_EQ(doc["popups"].Size(), 0u);
}

TEST_F(ProgramTest, AudioLogListsTheSoundsOfARunInFrameOrder) {
    const std::string log = dataDir + "/audio.log";
    Run r = run("--headless --frames 300 --seed 3 --clock 2026-01-05T10:00:00 --data-dir " + seededDataDir() +
                " --settings " + offlineSettings() + " --audio-log " + log);
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_FALSE(lines.empty()) << r.output;
    // Lower than any frame number, so a first sound at frame 0 passes.
    long long previous = -1;
    for (const std::string& line : lines) {
        // std::stoll reads the leading digits and ignores the rest of the line; it throws if a
        // line does not start with a number.
        long long frame = std::stoll(line);  // every line starts with its frame
        // Equal frames are allowed, because several sounds may start in the same one.
        EXPECT_GE(frame, previous) << line;
        previous = frame;
    }
    auto find = [&](const std::string& text) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    // The farm opens in the morning with the day music, then the guide's first hint pops up.
    auto music = find(" start event:/daytime bus:/BGM 1.00");
    auto popup = find(" start event:/popup bus:/SE 1.00");
    // Both must be found before their positions are compared: a missing line gives the end
    // iterator, and a missing popup would otherwise pass as coming later.
    ASSERT_NE(music, lines.end());
    ASSERT_NE(popup, lines.end());
    EXPECT_LT(music - lines.begin(), popup - lines.begin());
}

// The folder does not exist, so the file cannot be opened. The run has to fail with a message
// rather than finish without the log it was asked for.
TEST_F(ProgramTest, AnAudioLogThatCannotBeWrittenStopsTheRun) {
    Run r = run("--headless --frames 10 --data-dir " + seededDataDir() + " --settings " + offlineSettings() +
                " --audio-log " + dataDir + "/no/such/folder/audio.log");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("cannot write the audio log"), std::string::npos) << r.output;
}

TEST(ProgressBar, SaysGameTimeSpeedAndTimeLeftAndStaysSilentOffATerminal) {
    // 216000 frames at 60 a second are 3600 seconds.
    desktop::ProgressBar bar(nullptr, 216000, 60.0);  // an hour of game time asked
    EXPECT_FALSE(bar.active());
    // Half the frames in ten seconds: 108000 / 10 = 10800 fps, and 1800 seconds of game time in 10
    // real ones make 180x. The second half at the same pace takes another 10 seconds.
    const std::string half = bar.text(108000, 10.0);
    for (const char* part : {" 50%", "game 30m00s of 1h00m00s", "10800 fps", "180x real time", "10s left"})
        EXPECT_NE(half.find(part), std::string::npos) << part << " in " << half;
    // With no frame done and no time passed there is no speed to reckon with, so a question mark
    // takes the place of the time left.
    EXPECT_NE(bar.text(0, 0.0).find("? left"), std::string::npos);
    EXPECT_NE(bar.text(216000, 20.0).find("100%"), std::string::npos);
    // A real, writable file, but not a terminal. The position at the end is still 0, so neither
    // update nor finish put control characters into redirected output.
    std::FILE* file = std::tmpfile();
    desktop::ProgressBar onFile(file, 100, 60.0);
    EXPECT_FALSE(onFile.active());
    onFile.update(64);
    onFile.finish(100);
    EXPECT_EQ(std::ftell(file), 0L) << "nothing is written to a file";
    std::fclose(file);
}

TEST_F(ProgramTest, ReportFilesThatCannotBeWrittenStopTheRunBeforeAnyFrame) {
    const std::string missing = dataDir + "/no/such/folder/";
    struct Case {
        const char* name;
        std::string args;
        const char* message;
    };
    // In the second case the report itself can be written and just the plot's path is bad, so it
    // is the plot that has to stop the run.
    const Case cases[] = {
            {"report", " --report " + missing + "r.csv", "cannot write the report \""},
            {"plot", " --report " + dataDir + "/r.csv --report-plot " + missing + "r.png",
             "cannot write the report plot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Named after the case, so a state file left by one case cannot be mistaken for the
        // other's.
        const std::string state = dataDir + "/state-" + c.name + ".json";
        Run r = run("--headless --frames 10 --data-dir " + seededDataDir() + " --settings " + offlineSettings() +
                    " --state-json " + state + c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        // The state is written when a run ends normally. Its absence shows that the bad path was
        // noticed up front and not after a long run.
        EXPECT_FALSE(std::filesystem::exists(state)) << "a frame ran";
    }
}

// Unlike the other runs, this one gets a data folder without the saved settings document, which is
// what keeps the splash from handing over.
TEST_F(ProgramTest, ARunThatNeverReachesTheFarmSaysWhyItDrawsNoPlot) {
    // A first start with every server closed stays on the splash: the report keeps its header
    // only, and the plot is refused with a reason instead of gnuplot's complaint.
    const std::string fresh = dataDir + "/fresh", csv = dataDir + "/empty.csv", png = dataDir + "/empty.png";
    std::filesystem::create_directories(fresh);
    Run r = run("--headless --autoplay --frames 600 --data-dir " + fresh + " --settings " + offlineSettings() +
                " --report " + csv + " --report-plot " + png);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("the farm never ran in this run"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(png));
    std::ifstream in(csv);
    std::string header, more;
    ASSERT_TRUE(std::getline(in, header));
    // Searching backwards from position 0 can match just at the start, so this asks whether the
    // header begins with that column name.
    EXPECT_EQ(header.rfind("game_minutes,", 0), 0u);
    // The second read has to fail: no farm means no rows below the header.
    EXPECT_FALSE(std::getline(in, more)) << more;
}

// A game minute is 60 * 60 = 3600 frames, so 11000 frames pass the marks at 3600, 7200 and 10800.
// The last row stands for the end of the run: 11000 / 3600 = 3.06 minutes.
TEST_F(ProgramTest, ReportHasARowPerGameMinuteAndThePlotIsAPicture) {
    const std::string csv = dataDir + "/report.csv", png = dataDir + "/report.png";
    Run r = run("--headless --autoplay --frames 11000 --seed 3 --clock 2026-01-05T10:00:00 --data-dir " +
                seededDataDir() + " --settings " + offlineSettings() + " --report " + csv + " --report-plot " + png);
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(csv);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::stringstream cellsIn(line);
        for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
        rows.push_back(cells);
    }
    // The header, minutes 1 to 3 (the farm is not there yet at frame 0), and the last frame.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0][0], "game_minutes");
    EXPECT_EQ(rows[0].back(), "reset_open");
    for (size_t i = 1; i < rows.size(); ++i) {
        // Asserted before the cells are indexed, so a short row fails with its number instead of
        // reading past the end.
        ASSERT_EQ(rows[i].size(), rows[0].size()) << "row " << i;
        EXPECT_GT(std::stoll(rows[i][5]), 0) << "pigs in row " << i;
        EXPECT_GE(std::stoll(rows[i][6]), 1) << "kinds in row " << i;
        EXPECT_EQ(rows[i].back(), "0") << "no reset is open this early";
    }
    EXPECT_EQ(rows[1][0], "1.00");
    EXPECT_EQ(rows[3][0], "3.00");
    EXPECT_EQ(rows[4][0], "3.06");
    std::ifstream picture(png, std::ios::binary);
    char signature[8] = {};
    picture.read(signature, sizeof signature);
    // A PNG file starts with one byte that is not text, followed by the letters PNG, so the
    // comparison skips the first byte. An empty file or an error text would fail here.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

TEST_F(ProgramTest, ReportMarksTheResetOpenInTheMinuteTheBotTookIt) {
    // A rich farm one rank short of the reset: the bot buys the last feed's top rank and resets
    // on its next turn, long before the minute's row; the row still says the reset was open.
    const std::string data = seededDataDir();
    // Prefix for the save tool, used for the single settings and for the long chain below.
    const std::string save =
            std::string(PIGFARM_SAVE_BINARY) + " --data-dir " + data + " --settings " + offlineSettings() + " ";
    // The coins are 10 to the power of 24, beyond a 64-bit integer, and so are set as a string.
    // They have to cover the bot's purchases, so that money does not hold up the reset.
    for (const char* set : {"set int tutorial 2", "set string login_user_id program-test", "set int rank_10 2",
                            "set int num_10 100", "set string coin_true 1000000000000000000000000"})
        ASSERT_EQ(std::system((save + set + " >/dev/null").c_str()), 0) << set;
    // Every kind already in the album: no "new pig" popups hold the bot up.
    std::string album = "true";
    // Joins 48 calls of the tool, kinds 0 to 47, into one shell command. Starting from "true" lets
    // each part begin with "&&", and the chain stops at the first failure, so one status check
    // covers them all.
    for (int kind = 0; kind < 48; ++kind)
        album += " && " + save + "set bool pig_history_" + std::to_string(kind) + " 1";
    ASSERT_EQ(std::system((album + " >/dev/null").c_str()), 0);
    const std::string csv = dataDir + "/report.csv";
    Run r =
            run("--headless --autoplay --autoplay-reset-after 1 --frames 11000 --seed 3 --clock 2026-01-05T10:00:00 "
                "--data-dir " +
                data + " --settings " + offlineSettings() + " --report " + csv);
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(csv);
    std::string line;
    ASSERT_TRUE(std::getline(in, line)) << r.output;  // the header
    bool reset = false;
    // Reads on to the first row whose column 12, the resets made, is no longer 0, and stops there.
    // Later rows say nothing about the minute of the reset.
    while (!reset && std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream cellsIn(line);
        for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
        // Sixteen columns, so the index 15 used below is the last one, the "reset_open" column.
        ASSERT_EQ(cells.size(), 16u) << line;
        if (cells[12] == "0") continue;
        reset = true;
        EXPECT_EQ(cells[12], "1") << line;
        // The point of the test: by the time the row is written the reset is already taken and the
        // farm has started again, so the column must report the whole minute and not just its last
        // moment.
        EXPECT_EQ(cells[15], "1") << "the row of the reset's minute says it was open: " << line;
    }
    // Without this, a run in which no reset took place would skip the checks in the loop and pass.
    EXPECT_TRUE(reset) << "the bot took the reset within three minutes\n" << r.output;
}

TEST_F(ProgramTest, FileOptionsAreRelativeToTheWorkingFolder) {
    // Every file option given as a relative path means the folder the program was started in.
    seededDataDir();
    // The paths returned by the helpers are ignored here on purpose: the command line below names
    // the same files relative to the folder it changes into.
    write("play.txt", "100 wait 1\n");
    offlineSettings();
    const Run r =
            testsupport::runShell(std::string("cd ") + dataDir + " && " + PIGFARM_BINARY +
                                  " --headless --frames 120 --data-dir data --script play.txt --settings offline.json"
                                  " --state-json out.json --audio-log audio.log");
    const std::string& output = r.output;
    EXPECT_EQ(r.status, 0) << output;
    EXPECT_EQ(output.find("cannot read the script"), std::string::npos) << output;
    rapidjson::Document doc;
    // The results are looked up by their full paths, so a file written next to the binary or into
    // the data folder by mistake would not be found.
    ASSERT_TRUE(readJson(dataDir + "/out.json", doc)) << output;
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/audio.log"));
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/data/UserDataDB.db"));
}

}  // namespace
}  // namespace gametest
