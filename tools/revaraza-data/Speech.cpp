#include "tools/revaraza-data/Speech.h"

#include <espeak-ng/speak_lib.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Speech {

namespace {

std::vector<int16_t>* gSink = nullptr;

int Collect(short* samples, int count, espeak_EVENT* events) {
    (void)events;
    if (gSink && samples && count > 0) gSink->insert(gSink->end(), samples, samples + count);
    return 0;
}

// Exit codes of the speaking child.
enum { SPOKEN = 0, NO_START = 10, WRONG_RATE = 11, NO_VOICE = 12, REFUSED = 13, NOT_WRITTEN = 14 };

// Runs in the child: starts the synthesizer afresh, speaks, writes the samples to the pipe.
[[noreturn]] void SpeakInChild(const std::string& text, int out) {
    int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) _exit(NO_START);
    if (rate != RATE) _exit(WRONG_RATE);
    if (espeak_SetVoiceByName("en-us") != EE_OK && espeak_SetVoiceByName("en") != EE_OK) _exit(NO_VOICE);
    std::vector<int16_t> samples;
    gSink = &samples;
    espeak_SetSynthCallback(&Collect);
    // A brisk sports-radio pace, a little lower than the default voice.
    espeak_SetParameter(espeakRATE, 185, 0);
    espeak_SetParameter(espeakPITCH, 42, 0);
    espeak_SetParameter(espeakRANGE, 70, 0);
    espeak_SetParameter(espeakVOLUME, 120, 0);
    std::srand(1);
    espeak_ERROR result = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    if (result == EE_OK) result = espeak_Synchronize();
    if (result != EE_OK) _exit(REFUSED);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(samples.data());
    size_t left = samples.size() * sizeof(int16_t);
    while (left > 0) {
        ssize_t n = write(out, bytes, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) _exit(NOT_WRITTEN);
        bytes += n, left -= size_t(n);
    }
    _exit(SPOKEN);
}

// The synthesizer carries state from one line to the next (its voice's pitch flutter among it),
// so each line is spoken in a child process that starts it fresh: a line then sounds the same
// whatever was spoken before it, in this run or another.
bool Speak(const std::string& text, std::vector<int16_t>& samples, std::string* error) {
    int fds[2];
    if (pipe(fds) != 0) {
        if (error) *error = "no pipe for the speech synthesizer";
        return false;
    }
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]), close(fds[1]);
        if (error) *error = "the speech synthesizer cannot be started in a process of its own";
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        SpeakInChild(text, fds[1]);
    }
    close(fds[1]);
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    for (;;) {
        ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code != SPOKEN) {
        if (error) {
            switch (code) {
            case NO_START: *error = "the speech synthesizer cannot start (are its voices installed?)"; break;
            case WRONG_RATE: *error = "the speech synthesizer does not speak at " + std::to_string(RATE) + " Hz"; break;
            case NO_VOICE: *error = "the speech synthesizer has no English voice"; break;
            case REFUSED: *error = "the speech synthesizer refused \"" + text + "\""; break;
            default: *error = "the speech synthesizer failed on \"" + text + "\""; break;
            }
        }
        return false;
    }
    samples.resize(bytes.size() / sizeof(int16_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
    return true;
}

}  // namespace

bool Say(const std::string& text, std::vector<int16_t>& out, std::string* error) {
    out.clear();
    std::vector<int16_t> samples;
    if (!Speak(text, samples, error)) return false;
    // Trim the synthesizer's silence to 10 ms either side, so that a cue is heard at its start.
    const int16_t quiet = 200;
    size_t first = 0, last = samples.size();
    while (first < last && std::abs(samples[first]) < quiet) ++first;
    while (last > first && std::abs(samples[last - 1]) < quiet) --last;
    if (first == last) {
        if (error) *error = "the speech synthesizer said nothing for \"" + text + "\"";
        return false;
    }
    const size_t pad = RATE / 100;
    first = first > pad ? first - pad : 0;
    last = std::min(samples.size(), last + pad);
    out.assign(samples.begin() + long(first), samples.begin() + long(last));
    // The clip ends on a short fade, so a cut-off never clicks.
    const size_t fade = std::min(out.size(), pad);
    for (size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] = int16_t(out[out.size() - 1 - i] * double(i) / double(fade));
    return true;
}

}  // namespace Speech
