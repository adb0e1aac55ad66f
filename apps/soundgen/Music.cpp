/*
 * Synthesises five looping background tracks in code, from strings of notes and drum patterns to
 * finished sample buffers. An instrument turns one frequency, held time and velocity into a
 * complete sound with its tail, and keeps nothing between calls. A Song reads parts timed in
 * beats, calls the instrument for each note and adds the result to its one mix, so parts can
 * overlap and be laid down in any order. Finishing the Song must come last, because it wraps the
 * tail, sets the level and gives the buffer away. Each piece builds its own Song, so the tracks
 * share no state.
 */
#include "apps/soundgen/Music.h"

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

namespace soundgen {

namespace {

// Peak level of a finished track. It is below the 0.85 used for the effects, so at equal playback
// volume an effect peaks above the music.
constexpr float kMusicPeak = 0.7f;

// ---- instruments: (frequency, held seconds, velocity) -> sound ---------------------------

using Instrument = std::function<Buffer(double freq, double hold, float velocity)>;

// The buffer runs 0.15 s past the hold to give the envelope's 0.15 s release room; change the two
// together or the note is cut off. The vibrato swings the pitch by 0.4% and takes 0.3 s to reach
// full depth, so short notes stay nearly straight.
Buffer flute(double f, double hold, float v) {
    Buffer out(samplesFor(hold + 0.15));
    Adsr env{0.03, 0.1, 0.8, 0.15};
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        double vib = 1.0 + 0.004 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t / 0.3);
        // The phase is summed step by step because the frequency changes; multiplying the wobbling
        // frequency by t would make the pitch swing wider as the note goes on.
        phase += f * vib / kRate;
        float s = 0.8f * oscillator(Wave::Triangle, phase) + 0.2f * oscillator(Wave::Sine, 2 * phase);
        out[i] = v * env.at(t, hold) * s;
    }
    return out;
}

Buffer squareLead(double f, double hold, float v) {
    Buffer out = tone(Wave::Pulse25, f, f, hold, {0.004, 0.08, 0.55, 0.06}, 0.5f * v);
    // One filter runs through the whole note in sample order, since each output depends on the
    // samples before it. A fresh filter per note keeps overlapping notes apart.
    Biquad soft = Biquad::lowpass(3500);
    for (float& s : out) s = soft.process(s);
    return out;
}

// The decays run from the strike, not from the release, so `hold` only sets how much of the
// ringing is kept. The higher partials die sooner, which leaves a bright attack over a purer tail,
// and the 2 ms ramp avoids a click at the start.
Buffer musicBox(double f, double hold, float v) {
    Buffer out(samplesFor(hold + 1.2));
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        double s = std::sin(2 * kPi * f * t) * decay(t, 0.7) + 0.35 * std::sin(2 * kPi * 3 * f * t) * decay(t, 0.15) +
                   0.15 * std::sin(2 * kPi * 5.4 * f * t) * decay(t, 0.05);
        out[i] = v * float(s) * std::min(1.0f, float(t / 0.002));
    }
    return out;
}

// A plucked string (Karplus-Strong): a noise burst circulating in a damped delay line.
Buffer pluck(double f, double hold, float v) {
    // The delay line holds about one cycle, in whole samples. The minimum of 2 keeps the current
    // and next slots distinct and the modulo below valid at very high pitches; `f` must be above
    // zero.
    size_t period = std::max<size_t>(2, size_t(kRate / f));
    // Seeding from the pitch makes a given note start from the same burst on each call, so the
    // output is repeatable.
    Noise noise(uint32_t(f * 1000));
    std::vector<float> line(period);
    for (float& s : line) s = noise.next();
    Buffer out(samplesFor(hold + 0.6));
    size_t pos = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        size_t next = (pos + 1) % period;
        float s = line[pos];
        // Averaging neighbours is a gentle lowpass applied once per trip round the line, so high
        // harmonics fade first and the noise settles into a tone. The 0.996 adds a small loss at
        // all pitches.
        line[pos] = 0.5f * (s + line[next]) * 0.996f;
        pos = next;
        double t = double(i) / kRate;
        // After the hold the string fades in a straight line over 0.6 s, the same length as the
        // extra buffer, so it reaches silence just as the buffer ends.
        float release = t > hold ? float(std::max(0.0, 1.0 - (t - hold) / 0.6)) : 1.0f;
        out[i] = v * 0.6f * s * release;
    }
    return out;
}

Buffer bass(double f, double hold, float v) {
    Buffer out = tone(Wave::Triangle, f, f, hold, {0.005, 0.15, 0.7, 0.08}, 0.9f * v);
    // The sine an octave up sustains at 0.3 against 0.7 for the main tone, so it mostly colours
    // the attack.
    mixInto(out, tone(Wave::Sine, f * 2, f * 2, hold, {0.005, 0.1, 0.3, 0.05}, 0.2f * v), 0.0);
    return out;
}

Buffer synthBass(double f, double hold, float v) {
    Buffer out = tone(Wave::Saw, f, f, hold, {0.003, 0.1, 0.6, 0.04}, 0.6f * v);
    Biquad low = Biquad::lowpass(900, 1.5);
    for (float& s : out) s = low.process(s);
    return out;
}

Buffer pad(double f, double hold, float v) {
    Buffer out(samplesFor(hold + 0.6));
    Adsr env{0.4, 0.3, 0.8, 0.6};
    Biquad low = Biquad::lowpass(1400);
    double p1 = 0, p2 = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        // The two saws sit 0.3% above and below the note, so they drift in and out of step at 0.6%
        // of its frequency, about 2.6 times a second at 440 Hz. Each needs its own phase.
        p1 += f * 1.003 / kRate;
        p2 += f * 0.997 / kRate;
        float s = 0.5f * (oscillator(Wave::Saw, p1) + oscillator(Wave::Saw, p2));
        out[i] = v * 0.35f * env.at(t, hold) * low.process(s);
    }
    return out;
}

// The drums ignore pitch and hold, which the sequencer passes as 0, and have fixed lengths; they
// take those arguments only to fit the Instrument signature.
Buffer kick(double, double, float v) {
    Buffer out = tone(Wave::Sine, 120, 42, 0.14, {0.001, 0.14, 0.0, 0.04}, v);
    return out;
}

Buffer snare(double, double, float v) {
    // The fixed seed is restarted on each call, so hits differ only in loudness.
    Noise noise(7);
    Biquad band = Biquad::bandpass(2200, 0.9);
    Buffer out(samplesFor(0.16));
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        out[i] = v * (0.8f * band.process(noise.next()) * decay(t, 0.045) +
                      0.4f * float(std::sin(2 * kPi * 190 * t)) * decay(t, 0.03));
    }
    return out;
}

Buffer hat(double, double, float v) {
    Noise noise(3);
    Biquad high = Biquad::highpass(7000);
    Buffer out(samplesFor(0.05));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = v * 0.5f * high.process(noise.next()) * decay(double(i) / kRate, 0.012);
    return out;
}

// A cricket: a quick trill of a high chirp, for the night.
Buffer cricket(double f, double hold, float v) {
    Buffer out(samplesFor(hold));
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        // Cutting off the negative half of a 28 Hz sine leaves 28 separate chirps a second, and
        // squaring it rounds their edges. There is no release: the night piece holds 1.5 beats at
        // 72 bpm, which is 1.25 s or 35 whole cycles, so the sound ends in a silent gap.
        double trill = std::max(0.0, std::sin(2 * kPi * 28 * t));
        out[i] = v * float(std::sin(2 * kPi * f * t) * trill * trill);
    }
    return out;
}

// ---- the sequencer -----------------------------------------------------------------------

double noteNumber(const std::string& name) {
    // Semitones above C, indexed by letter. Octave numbers change at C, so A4 gives 12 * 5 + 9 =
    // 69 and Bb1 gives 12 * 2 + 11 - 1 = 34. The name must start with a capital A to G and end in
    // an octave number.
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int base = steps[name[0] - 'A'];
    size_t i = 1;
    if (i < name.size() && name[i] == '#') base += 1, ++i;
    if (i < name.size() && name[i] == 'b') base -= 1, ++i;
    int octave = std::stoi(name.substr(i));
    return 12.0 * (octave + 1) + base;
}

// Collects one track. Callers work in beats, and conversion to seconds happens only when a sound
// is mixed in, so changing the tempo moves all parts together.
class Song {
public:
    Song(double bpm, double beats) : beat_(60.0 / bpm), length_(beats * 60.0 / bpm) {}

    // Plays `notes` ("E5/1 G5/0.5 r/0.5 C4+E4+G4/2": notes or chords joined by '+', then
    // '/' and the length in beats; "r" rests) from `startBeat`, each note held for
    // `legato` of its length.
    double play(const Instrument& instrument, const std::string& notes, double startBeat, float velocity,
                double legato = 0.9, double transpose = 0) {
        std::istringstream in(notes);
        std::string word;
        double at = startBeat;
        while (in >> word) {
            size_t slash = word.find('/');
            // Each word needs its slash and length, rests included; without them the number fails
            // to parse and throws.
            double beats = std::stod(word.substr(slash + 1));
            std::string pitch = word.substr(0, slash);
            if (pitch != "r") {
                std::istringstream chord(pitch);
                std::string one;
                while (std::getline(chord, one, '+'))
                    mixInto(mix_, instrument(midiToHz(noteNumber(one) + transpose), beats * beat_ * legato, velocity),
                            at * beat_);
            }
            // Time moves on by the written length, not the shortened hold, so legato never shifts
            // the rhythm. At 150 bpm a 0.5 beat note with legato 0.6 sounds for 0.12 s before its
            // release, and the next starts after 0.2 s.
            at += beats;
        }
        return at;
    }

    // A drum pattern over one bar: `pattern` holds one character per step, 'x' loud,
    // 'o' soft, '.' silent; repeated `bars` times from `startBeat`.
    void drums(const Instrument& drum, const std::string& pattern, double beatsPerBar, double startBeat, int bars,
               float velocity) {
        // The pattern's length sets the grid: over 4 beats, 8 characters are half a beat apart and
        // 16 a quarter.
        double step = beatsPerBar / double(pattern.size());
        for (int b = 0; b < bars; ++b)
            for (size_t i = 0; i < pattern.size(); ++i) {
                if (pattern[i] == '.') continue;
                float v = velocity * (pattern[i] == 'x' ? 1.0f : 0.5f);
                mixInto(mix_, drum(0, 0, v), (startBeat + b * beatsPerBar + double(i) * step) * beat_);
            }
    }

    // The mix, with whatever rings past the loop's end folded back onto its start, so
    // the loop joins without a seam.
    Buffer finish() {
        size_t length = samplesFor(length_);
        // Pads a mix that ends early, for instance on a rest, so the loop keeps its full length.
        mix_.resize(std::max(mix_.size(), length), 0.0f);
        // The modulo lets a tail longer than the whole loop wrap more than once. Folding comes
        // before the clip and the normalize because the added tail can raise the peaks.
        for (size_t i = length; i < mix_.size(); ++i) mix_[i % length] += mix_[i];
        mix_.resize(length);
        softClip(mix_, 1.2f);
        normalize(mix_, kMusicPeak);
        // The member is moved out, not copied, so the Song has no usable mix afterwards and this
        // is called once.
        return std::move(mix_);
    }

private:
    double beat_;
    double length_;
    Buffer mix_;
};

// The added space keeps the last word of one copy from running into the first word of the next.
std::string repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s + " ";
    return out;
}

// ---- the pieces --------------------------------------------------------------------------

// Day: an easy-going tune in C major over plucked chords.
Buffer daytime() {
    Song song(104, 32);
    song.play(flute,
              "E5/1 G5/1 C6/1.5 B5/0.5 A5/1 G5/1 D5/2 C5/1 E5/1 A5/1.5 G5/0.5 F5/1 E5/1 C5/2 "
              "E5/1 G5/1 C6/1 D6/1 C6/1 A5/1 F5/2 G5/1 A5/0.5 G5/0.5 F5/1 D5/1 C5/3 r/1",
              0, 0.55f);
    const char* chords[] = {"C4", "E4", "G4", "G3", "B3", "D4", "A3", "C4", "E4", "F3", "A3", "C4",
                            "C4", "E4", "G4", "F3", "A3", "C4", "G3", "B3", "D4", "C4", "E4", "G4"};
    for (int bar = 0; bar < 8; ++bar) {
        std::string arp;
        // Picks from the bar's three chord notes in the order 0 1 2 1 1 2 0 1, so the first bar
        // plays C4 E4 G4 E4 E4 G4 C4 E4. Eight half beats fill the bar.
        for (int i = 0; i < 8; ++i) arp += std::string(chords[bar * 3 + (i % 4 == 3 ? 1 : i % 3)]) + "/0.5 ";
        song.play(pluck, arp, bar * 4, 0.35f, 1.0);
    }
    song.play(bass, "C3/2 G2/2 G2/2 D3/2 A2/2 E3/2 F2/2 C3/2 C3/2 G2/2 F2/2 C3/2 G2/2 D3/2 C3/2 G2/2", 0, 0.42f, 0.8);
    song.drums(hat, "o.x.o.x.", 4, 0, 8, 0.25f);
    return song.finish();
}

// Night: slow and quiet, a music box over soft pads, with crickets.
Buffer nighttime() {
    Song song(72, 32);
    song.play(musicBox,
              "E5/2 C5/1 A4/1 C5/2 A4/1 F4/1 G4/1 C5/1 E5/2 D5/3 B4/1 "
              "A4/1 C5/1 E5/1 A5/1 G5/2 F5/1 E5/1 D5/1 E5/1 B4/2 A4/4",
              0, 0.5f);
    song.play(pad, "A3+C4+E4/4 F3+A3+C4/4 C4+E4+G4/4 G3+B3+D4/4 A3+C4+E4/4 F3+A3+C4/4 E3+G3+B3/4 A3+C4+E4/4", 0, 0.32f,
              0.98);
    song.play(bass, "A2/4 F2/4 C3/4 G2/4 A2/4 F2/4 E2/4 A2/4", 0, 0.22f, 0.9);
    // The start beats are uneven so that the chirps don't fall into a rhythm. The transpose of 2
    // raises A7 to B7.
    for (double at : {3.0, 11.5, 19.0, 27.5}) song.play(cricket, "A7/1.5", at, 0.05f, 1.0, 2.0);
    return song.finish();
}

// An enemy: a fast, driving minor ostinato with sharp stabs and drums.
Buffer enemy() {
    Song song(150, 32);
    const std::string lead =
            "D5/0.5 r/0.5 D5/0.5 F5/0.5 r/0.5 E5/0.5 D5/0.5 r/0.5 C#5/0.5 r/0.5 D5/0.5 r/0.5 A4/1.5 r/0.5 "
            "D5/0.5 r/0.5 D5/0.5 F5/0.5 r/0.5 G5/0.5 A5/0.5 r/0.5 G#5/0.5 r/0.5 A5/0.5 r/0.5 E5/0.5 r/0.5 C#5/0.5 "
            "r/0.5 ";
    song.play(squareLead, lead + lead, 0, 0.5f, 0.6);
    const std::string bar = "D2/0.5 D2/0.5 D3/0.5 D2/0.5 D2/0.5 F2/0.5 D2/0.5 E2/0.5 ";
    song.play(synthBass,
              repeat(bar, 2) + "Bb1/0.5 Bb1/0.5 Bb2/0.5 Bb1/0.5 A1/0.5 A1/0.5 A2/0.5 A1/0.5 " +
                      "A1/0.5 A1/0.5 A2/0.5 A1/0.5 C#2/0.5 C#2/0.5 E2/0.5 G2/0.5 " + repeat(bar, 2) +
                      "Bb1/0.5 Bb1/0.5 Bb2/0.5 Bb1/0.5 A1/0.5 A1/0.5 A2/0.5 A1/0.5 A1/0.5 C#2/0.5 E2/0.5 A2/0.5 "
                      "C#3/0.5 A2/0.5 E2/0.5 C#2/0.5",
              0, 0.7f, 0.7);
    song.play(pad, "D4+F4+A4/8 Bb3+D4+F4/4 A3+C#4+E4/4 D4+F4+A4/8 Bb3+D4+F4/4 A3+C#4+E4/4", 0, 0.3f, 0.95);
    song.drums(kick, "x...x...x...x...", 4, 0, 8, 0.8f);
    // The steady snare stops after 7 bars because the fill on the next line takes the eighth, from
    // beat 7 * 4 = 28.
    song.drums(snare, "....x.......x...", 4, 0, 7, 0.5f);
    song.drums(snare, "....x...x.xxxxxx", 4, 28, 1, 0.45f);
    song.drums(hat, "x.o.x.o.x.o.x.o.", 4, 0, 8, 0.35f);
    return song.finish();
}

// A boost: bright, quick and bouncy, in G major with a four-on-the-floor beat.
Buffer boost() {
    Song song(140, 32);
    song.play(squareLead,
              "D5/0.5 G5/0.5 B5/0.5 G5/0.5 D6/0.5 B5/0.5 G5/0.5 B5/0.5 A5/0.5 F#5/0.5 D5/0.5 F#5/0.5 A5/0.5 D6/0.5 "
              "A5/0.5 F#5/0.5 "
              "E5/0.5 G5/0.5 B5/0.5 G5/0.5 E6/0.5 B5/0.5 G5/0.5 B5/0.5 C6/0.5 B5/0.5 A5/0.5 G5/0.5 E5/0.5 G5/0.5 "
              "A5/0.5 B5/0.5 "
              "D6/0.5 r/0.5 D6/0.5 B5/0.5 G5/0.5 r/0.5 B5/0.5 D6/0.5 F#6/0.5 r/0.5 E6/0.5 D6/0.5 A5/0.5 r/0.5 D6/0.5 "
              "E6/0.5 "
              "E6/0.5 D6/0.5 C6/0.5 B5/0.5 A5/0.5 G5/0.5 A5/0.5 B5/0.5 A5/0.5 r/0.5 F#5/0.5 r/0.5 D5/0.5 r/0.5 D6/0.5 "
              "r/0.5",
              0, 0.45f, 0.7);
    // The three tables run in parallel with one entry a bar, so a change of harmony must be made
    // in all of them.
    const char* roots[] = {"G2", "D2", "E2", "C2", "G2", "D2", "C2", "D2"};
    const char* fifths[] = {"D3", "A2", "B2", "G2", "D3", "A2", "G2", "A2"};
    const char* chords[] = {"G4+B4+D5", "F#4+A4+D5", "E4+G4+B4", "E4+G4+C5",
                            "G4+B4+D5", "F#4+A4+D5", "E4+G4+C5", "F#4+A4+D5"};
    for (int bar = 0; bar < 8; ++bar) {
        std::string r = roots[bar], f = fifths[bar];
        song.play(bass,
                  r + "/0.5 " + r + "/0.5 " + f + "/0.5 " + r + "/0.5 " + r + "/0.5 " + f + "/0.5 " + r + "/0.5 " + f +
                          "/0.5",
                  bar * 4, 0.7f, 0.6, 12);
        // Each rest and chord pair lasts one beat, which puts the chords on the off-beats, between
        // the kicks.
        song.play(pluck, repeat(std::string("r/0.5 ") + chords[bar] + "/0.5", 4), bar * 4, 0.22f, 0.5);
    }
    song.drums(kick, "x...x...x...x...", 4, 0, 8, 0.8f);
    song.drums(snare, "....x.......x...", 4, 0, 8, 0.45f);
    song.drums(hat, "..x...x...x...x.", 4, 0, 8, 0.4f);
    return song.finish();
}

// Mating: a tender waltz in F major, music box and flute over a soft pad.
Buffer kouhai() {
    Song song(88, 48);
    const std::string melody = "A5/2 C6/1 G5/2 E5/1 F5/2 A5/1 D6/3 C6/2 A5/1 Bb5/2 G5/1 E5/2 G5/1 F5/3 ";
    song.play(musicBox, melody, 0, 0.45f);
    // The melody is 24 beats long, so the flute takes over for the second half, an octave below
    // the music box.
    song.play(flute, melody, 24, 0.4f, 0.95, -12);
    const char* roots[] = {"F2", "C2", "D2", "Bb1", "F2", "G2", "C2", "F2"};
    const char* chords[] = {"A3+C4+F4", "G3+C4+E4",  "A3+D4+F4", "Bb3+D4+F4",
                            "A3+C4+F4", "Bb3+D4+G4", "G3+C4+E4", "A3+C4+F4"};
    for (int pass = 0; pass < 2; ++pass)
        for (int bar = 0; bar < 8; ++bar) {
            // Bars have 3 beats and a pass has 8 of them, so bar 2 of the second pass starts at 24
            // + 6 = 30. The bass takes the first beat and the plucked chords the other two.
            double at = pass * 24 + bar * 3;
            song.play(bass, std::string(roots[bar]) + "/1", at, 0.55f, 0.9, 12);
            song.play(pluck, std::string("r/1 ") + chords[bar] + "/1 " + chords[bar] + "/1", at, 0.2f, 0.8);
            song.play(pad, std::string(chords[bar]) + "/3", at, 0.25f, 1.0);
        }
    return song.finish();
}

}  // namespace

std::vector<NamedSound> makeMusic() {
    return {{"boost", boost()},
            {"daytime", daytime()},
            {"enemy", enemy()},
            {"kouhai", kouhai()},
            {"nighttime", nighttime()}};
}

}  // namespace soundgen
