// pigfarm-soundgen: synthesises the game's effects and music and writes them as the
// banks "Master.bank" and "Master.strings.bank" into the folder given.
//
//   pigfarm-soundgen OUT_DIR [--wav WAV_DIR]
//
// --wav also writes every sound as NAME.wav, to listen to them one by one.
#include <sys/stat.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "apps/soundgen/Effects.h"
#include "apps/soundgen/Music.h"
#include "audio/BankFile.h"
#include "audio/Wav.h"

namespace {

const char* const kMusicBus = "bus:/BGM";
const char* const kNotPausedMusicBus = "bus:/NOTPAUSE_BGM";
const char* const kEffectsBus = "bus:/SE";
// Music that keeps playing when the farm's music is stopped (the mating screen's).
const char* const kNotPausedMusic = "kouhai";

audio::PcmData toPcm(const soundgen::Buffer& samples) {
    audio::PcmData pcm;
    pcm.sampleRate = uint32_t(soundgen::kRate);
    pcm.channels = 1;
    pcm.samples.reserve(samples.size());
    // Clamping comes first so that the scaled value fits 16 bits: 1.0 gives 32767 and anything
    // below -1.0 gives -32767.
    for (float s : samples) pcm.samples.push_back(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
    return pcm;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the buffered bytes, so a late write error such as a full disk is already in
    // the stream state when it is tested.
    out.close();
    if (!out) std::fprintf(stderr, "pigfarm-soundgen: cannot write %s\n", path.c_str());
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir, wavDir;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A trailing "--wav" without a folder fails this test, and its leading dash then sends it
        // to the usage message.
        if (arg == "--wav" && i + 1 < argc)
            wavDir = argv[++i];
        else if (outDir.empty() && arg[0] != '-')
            outDir = arg;
        else {
            std::fprintf(stderr, "usage: pigfarm-soundgen OUT_DIR [--wav WAV_DIR]\n");
            return 2;
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: pigfarm-soundgen OUT_DIR [--wav WAV_DIR]\n");
        return 2;
    }
    // The result is not checked because the folder may already exist; if it cannot be used,
    // writing the banks fails below. Only the last path component is created, so the parent must
    // exist.
    mkdir(outDir.c_str(), 0755);
    if (!wavDir.empty()) mkdir(wavDir.c_str(), 0755);

    // Objects go into the master bank under hashed ids, and the matching paths go into the strings
    // bank. Both sides take the id from idForPath(), which is what ties them together.
    audio::BankBuilder master, strings;
    for (const char* bus : {kMusicBus, kNotPausedMusicBus, kEffectsBus}) {
        master.addBus(audio::idForPath(bus));
        strings.addString(audio::idForPath(bus), bus);
    }
    auto add = [&](const soundgen::NamedSound& sound, const char* bus, bool loop) {
        std::string path = "event:/" + sound.name;
        std::vector<uint8_t> wav = audio::encodeWav(toPcm(sound.samples));
        // The event refers to its bus by the same hashed id that was registered in the loop above.
        master.addEvent(audio::idForPath(path), audio::idForPath(bus), loop, wav);
        strings.addString(audio::idForPath(path), path);
        if (!wavDir.empty()) writeFile(wavDir + "/" + sound.name + ".wav", wav);
    };
    for (const soundgen::NamedSound& effect : soundgen::makeEffects()) add(effect, kEffectsBus, false);
    for (const soundgen::NamedSound& music : soundgen::makeMusic())
        add(music, music.name == kNotPausedMusic ? kNotPausedMusicBus : kMusicBus, true);

    bool ok = writeFile(outDir + "/Master.bank", master.bytes());
    // writeFile() stands before `&& ok` so that the second bank is still attempted when the first
    // one failed.
    ok = writeFile(outDir + "/Master.strings.bank", strings.bytes()) && ok;
    return ok ? 0 : 1;
}
