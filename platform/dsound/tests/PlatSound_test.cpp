#include "PlatSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstring>
#include <thread>
#include <type_traits>

#include "Testkit.h"
#include "TestkitSound.h"

using namespace testkit;

// ---- Wave files ----------------------------------------------------------------------------

namespace
{
// A copy of `bytes` with the 32-bit little-endian value at `offset` replaced.
std::string WithU32(std::string bytes, size_t offset, uint32_t value)
{
    // Writes byte i from bits 8i to 8i+7, lowest first, the order the reader's ReadU32 expects.
    for (int i = 0; i < 4; i++)
        bytes[offset + i] = (char)((value >> (8 * i)) & 0xff);
    return bytes;
}

// The 16-bit counterpart of WithU32, used on the format tag, channel and bit fields.
std::string WithU16(std::string bytes, size_t offset, uint16_t value)
{
    bytes[offset] = (char)(value & 0xff);
    bytes[offset + 1] = (char)(value >> 8);
    return bytes;
}

// Offsets in the image WaveFile makes.
const size_t RIFF_SIZE = 4, FMT_ID = 12, FMT_TAG = 20, FMT_CHANNELS = 22, FMT_RATE = 24, FMT_BITS = 34,
             DATA_ID = 36, DATA_SIZE = 40;
} // namespace

TEST(PlatSoundWave, ReadsPcmAndRefusesEveryBrokenStep)
{
    TempDir dir;
    // 100 frames of 16-bit mono make 200 bytes. At 22050 Hz a 441 Hz tone spans 50 samples a
    // period.
    const std::string pcm16 = SinePcm(16, 1, 22050, 441, 0.5, 100); // 200 bytes
    const std::string good = WaveFile(1, 1, 22050, 16, pcm16);
    // An odd-sized chunk with its pad byte between "fmt " and "data".
    std::string padded = good.substr(0, DATA_ID) + std::string("LIST\x03\0\0\0abc\0", 12) + good.substr(DATA_ID);
    // The inserted chunk is 8 header bytes, 3 body bytes and 1 pad byte. The RIFF size must grow
    // by those 12 bytes, or the data chunk would run past the declared end.
    padded = WithU32(padded, RIFF_SIZE, (uint32_t)padded.size() - 8);
    // A data chunk whose size is not whole frames: 201 bytes cut to 200.
    std::string ragged = WaveFile(1, 1, 22050, 16, pcm16 + "x");

    // In failing rows the format fields stay zero. "RIFF larger than file" declares 8 bytes too
    // many. "truncated data" leaves 190 of the 200 declared bytes. "no whole frame" gives 3 bytes
    // against a stereo 16-bit align of 4.
    struct Row
    {
        const char *name;
        std::string bytes;
        int result;
        uint16_t channels, bits;
        uint32_t dataBytes;
    } rows[] = {
        {"8-bit mono", WaveFile(1, 1, 11025, 8, SinePcm(8, 1, 11025, 441, 0.5, 50)), PLAT_WAVE_OK, 1, 8, 50},
        {"8-bit stereo", WaveFile(1, 2, 11025, 8, SinePcm(8, 2, 11025, 441, 0.5, 50)), PLAT_WAVE_OK, 2, 8, 100},
        {"16-bit mono", good, PLAT_WAVE_OK, 1, 16, 200},
        {"16-bit stereo", WaveFile(1, 2, 44100, 16, SinePcm(16, 2, 44100, 441, 0.5, 50)), PLAT_WAVE_OK, 2, 16, 200},
        {"odd chunk with pad", padded, PLAT_WAVE_OK, 1, 16, 200},
        {"partial frame cut", ragged, PLAT_WAVE_OK, 1, 16, 200},
        {"not PCM", WithU16(good, FMT_TAG, 3), PLAT_WAVE_NOT_PCM},
        {"empty file", "", PLAT_WAVE_BAD_FILE},
        {"no RIFF", "RIFX" + good.substr(4), PLAT_WAVE_BAD_FILE},
        {"not WAVE", good.substr(0, 8) + "AVI " + good.substr(12), PLAT_WAVE_BAD_FILE},
        {"RIFF larger than file", WithU32(good, RIFF_SIZE, (uint32_t)good.size()), PLAT_WAVE_BAD_FILE},
        {"truncated data", good.substr(0, good.size() - 10), PLAT_WAVE_BAD_FILE},
        {"data larger than file", WithU32(good, DATA_SIZE, 0xfffffff0u), PLAT_WAVE_BAD_FILE},
        {"no fmt chunk", WithU32(good, FMT_ID, 0x6b6e756a /* "junk" */), PLAT_WAVE_BAD_FILE},
        {"no data chunk", WithU32(good, DATA_ID, 0x6b6e756a), PLAT_WAVE_BAD_FILE},
        {"zero channels", WithU16(good, FMT_CHANNELS, 0), PLAT_WAVE_BAD_FILE},
        {"zero bits", WithU16(good, FMT_BITS, 0), PLAT_WAVE_BAD_FILE},
        {"zero rate", WithU32(good, FMT_RATE, 0), PLAT_WAVE_BAD_FILE},
        {"24 bits", WaveFile(1, 1, 22050, 24, std::string(300, '\0')), PLAT_WAVE_BAD_FILE},
        {"three channels", WaveFile(1, 3, 22050, 16, std::string(300, '\0')), PLAT_WAVE_BAD_FILE},
        {"no whole frame", WaveFile(1, 2, 22050, 16, "abc"), PLAT_WAVE_BAD_FILE},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        std::string path = dir.File("sound.wav");
        WriteFile(path, row.bytes);
        PlatSoundFormat format;
        // Seeding both outputs with 1 proves that a failing read clears them.
        void *data = (void *)1;
        uint32_t dataBytes = 1;
        EXPECT_EQ(PlatSoundReadWave(path.c_str(), &format, &data, &dataBytes), row.result)
            << PlatSoundGetErrorText();
        if (row.result == PLAT_WAVE_OK)
        {
            EXPECT_EQ(format.formatTag, 1);
            EXPECT_EQ(format.channels, row.channels);
            EXPECT_EQ(format.bitsPerSample, row.bits);
            EXPECT_EQ(dataBytes, row.dataBytes);
            ASSERT_NE(data, nullptr);
            // The data is the chunk's own bytes.
            size_t at = row.bytes.find("data") + 8;
            // The returned block must match the file bytes right after the "data" chunk header.
            EXPECT_EQ(memcmp(data, row.bytes.data() + at, dataBytes), 0);
        }
        else
        {
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(dataBytes, 0u);
            EXPECT_STRNE(PlatSoundGetErrorText(), "");
        }
        // The sentinel is never passed to the free call, even if a read left it in place.
        PlatSoundFreeWave(data == (void *)1 ? nullptr : data);
    }

    PlatSoundFormat format;
    void *data;
    uint32_t dataBytes;
    // Opening fails, so the result is CANNOT_OPEN, and the text names the path.
    EXPECT_EQ(PlatSoundReadWave(dir.File("missing.wav").c_str(), &format, &data, &dataBytes), PLAT_WAVE_CANNOT_OPEN);
    EXPECT_NE(strstr(PlatSoundGetErrorText(), "missing.wav"), nullptr);
}

// ---- The mixer -------------------------------------------------------------------------------

namespace
{
const int RATE = 44100;

// The sound system with its output paused: the test pulls every frame itself.
class PlatSoundMixerTest : public ::testing::Test
{
protected:
    // Output is paused before the system is created, so no audio thread mixes between the test's
    // own calls.
    void SetUp() override
    {
        PlatSoundPauseOutput(1);
        ASSERT_TRUE(PlatSoundCreate()) << PlatSoundGetErrorText();
        ASSERT_EQ(PlatSoundGetOutputRate(), RATE);
    }
    // Unmuting comes first because the mute outlives a restart and would otherwise carry into the
    // next test.
    void TearDown() override
    {
        PlatSoundSetBuffersMuted(0);
        PlatSoundDestroy();
        PlatSoundPauseOutput(0);
    }

    // A buffer of a sine tone of 16-bit mono at RATE.
    PlatSoundBuffer *Tone(double hertz, double amplitude, uint32_t frames, uint16_t bits = 16, uint16_t channels = 1)
    {
        // Fields in order are tag, channels, rate, bytes per second, block align, bits and extra
        // size. For example, 8-bit stereo gives 88200 bytes per second and an align of 2.
        PlatSoundFormat format = {1, channels, RATE, RATE * channels * bits / 8u, (uint16_t)(channels * bits / 8),
                                  bits, 0};
        std::string pcm = SinePcm(bits, channels, RATE, hertz, amplitude, frames);
        // Both controls are requested so the volume and frequency calls are accepted.
        return PlatSoundCreateBuffer(&format, pcm.data(), (uint32_t)pcm.size(),
                                     PLAT_SOUND_CTRL_VOLUME | PLAT_SOUND_CTRL_FREQUENCY);
    }

    // The next `frames` of output, left channel.
    std::vector<double> Mix(int frames)
    {
        // Frames come out as interleaved stereo, two values each, and Channel keeps index 0, the
        // left.
        std::vector<int16_t> out((size_t)frames * 2);
        PlatSoundMixFrames(out.data(), frames);
        return Channel(out, 2, 0);
    }
};
} // namespace

// Volume rows: 500 is above 0 yet plays at full gain. -602 halves the amplitude (20·log10 0.5 ≈
// -6.02 dB). -2000 gives a tenth. -10000 and below are silent.
TEST_F(PlatSoundMixerTest, VolumeInHundredthsOfDecibel)
{
    struct Row
    {
        int32_t volume;
        double ratio; // of the RMS at full volume
    } rows[] = {{0, 1.0}, {500, 1.0}, {-602, 0.5}, {-2000, 0.1}, {-10000, 0.0}, {-30000, 0.0}};
    PlatSoundBuffer *tone = Tone(441, 0.5, 4410);
    ASSERT_NE(tone, nullptr);
    ASSERT_TRUE(PlatSoundPlay(tone, 1));
    // A sine of amplitude 0.5 has an RMS of 0.5/√2 ≈ 0.354.
    double full = Rms(Mix(4410));
    EXPECT_NEAR(full, 0.5 / std::sqrt(2.0), 0.002);
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.volume);
        ASSERT_TRUE(PlatSoundSetVolume(tone, row.volume));
        // This block is thrown away, so the measurement after it sees only the settled gain.
        Mix(4410); // past the ramp
        EXPECT_NEAR(Rms(Mix(4410)) / full, row.ratio, 0.001);
    }
}

TEST_F(PlatSoundMixerTest, FrequencyScalesThePeriodAndIsClamped)
{
    // 441 Hz at 44100 Hz is 100 samples a period. Playing at 88200 Hz halves that to 50, and at
    // 30000 Hz it stretches to 147.
    PlatSoundBuffer *tone = Tone(441, 0.5, 4400); // 44 periods of 100 samples
    ASSERT_TRUE(PlatSoundPlay(tone, 1));
    EXPECT_NEAR(Period(Mix(4410)), 100.0, 0.01);
    ASSERT_TRUE(PlatSoundSetFrequency(tone, 2 * RATE));
    EXPECT_NEAR(Period(Mix(4410)), 50.0, 0.01);
    ASSERT_TRUE(PlatSoundSetFrequency(tone, 30000));
    EXPECT_NEAR(Period(Mix(4410)), 100.0 * RATE / 30000, 0.01);

    struct Row
    {
        uint32_t asked, got;
    } rows[] = {{0, 100}, {99, 100}, {100, 100}, {200000, 200000}, {200001, 200000}, {0xffffffffu, 200000}};
    // Out-of-range rates are accepted but clamped to 100..200000 Hz. Reading the frequency back
    // shows the clamped value.
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.asked);
        uint32_t hertz = 0;
        ASSERT_TRUE(PlatSoundSetFrequency(tone, row.asked));
        ASSERT_TRUE(PlatSoundGetFrequency(tone, &hertz));
        EXPECT_EQ(hertz, row.got);
    }
}

TEST_F(PlatSoundMixerTest, EveryPcmLayoutPlaysTheSameTone)
{
    double expected = 0.5 / std::sqrt(2.0);
    for (uint16_t bits : {8, 16})
        for (uint16_t channels : {1, 2})
        {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << channels << " channels");
            PlatSoundBuffer *tone = Tone(441, 0.5, 4410, bits, channels);
            ASSERT_NE(tone, nullptr) << PlatSoundGetErrorText();
            // A one-shot of 4410 frames exactly fills the 4410 frames mixed, so no silence lowers
            // the RMS. The 8-bit layouts must match 16-bit within 0.005.
            ASSERT_TRUE(PlatSoundPlay(tone, 0));
            std::vector<double> out = Mix(4410);
            EXPECT_NEAR(Rms(out), expected, 0.005);
            EXPECT_NEAR(Period(out), 100.0, 0.05);
            PlatSoundReleaseBuffer(tone);
        }
}

TEST_F(PlatSoundMixerTest, LoopedVoiceWrapsWithoutAClick)
{
    // 4400 frames hold exactly 44 periods; at rates other than the buffer's the loop point falls
    // between output samples.
    for (uint32_t hertz : {44100u, 30000u, 61234u})
    {
        SCOPED_TRACE(hertz);
        PlatSoundBuffer *tone = Tone(441, 0.8, 4400);
        ASSERT_TRUE(PlatSoundSetFrequency(tone, hertz));
        ASSERT_TRUE(PlatSoundPlay(tone, 1));
        std::vector<double> out = Mix(20000); // several wraps
        // A sine of amplitude A that advances w radians a sample moves at most 2A·sin(w/2) between
        // neighbours. Here w is 2π·441·hertz/RATE², giving 0.0503 at 44100 Hz. A click at the wrap
        // would exceed this bound by more than 1%.
        double ownStep = 0.8 * 2.0 * std::sin(M_PI * 441.0 * hertz / RATE / RATE);
        EXPECT_LE(MaxStep(out), ownStep * 1.01);
        // After 20000 frames of a 4400-frame loop the voice must still be playing.
        EXPECT_TRUE(PlatSoundIsPlaying(tone));
        PlatSoundReleaseBuffer(tone);
    }
}

TEST_F(PlatSoundMixerTest, OneShotEndsAndPlaysAgainFromTheStart)
{
    PlatSoundBuffer *tone = Tone(441, 0.5, 1000);
    ASSERT_TRUE(PlatSoundPlay(tone, 0));
    std::vector<double> out = Mix(2000);
    EXPECT_FALSE(PlatSoundIsPlaying(tone));
    // The first 1000 output frames hold the tone, and output from frame 1002 on must be exactly
    // silent.
    EXPECT_GT(Rms(Slice(out, 0, 1000)), 0.3);
    EXPECT_EQ(Peak(Slice(out, 1002, 998)), 0.0);
    // Playing again after the end restarts from the start, so the next 1000 frames are loud again.
    ASSERT_TRUE(PlatSoundPlay(tone, 0));
    EXPECT_GT(Rms(Mix(1000)), 0.3);
}

// Muted buffers (a window out of sight) are not heard but go on: a loop sounds again on
// unmuting, a one-shot that ended meanwhile does not; the stream (the music) plays on, and
// the mute outlives a restart of the sound system.
TEST_F(PlatSoundMixerTest, MutedBuffersPlayOnUnheardBesideTheStream)
{
    PlatSoundBuffer *loop = Tone(441, 0.5, 4400);
    PlatSoundBuffer *once = Tone(441, 0.5, 4410);
    ASSERT_TRUE(PlatSoundPlay(loop, 1));
    ASSERT_TRUE(PlatSoundPlay(once, 0));
    EXPECT_GT(Rms(Mix(1000)), 0.3);
    PlatSoundSetBuffersMuted(1);
    // RATE/5 is 8820 frames, more than the one-shot's 4410, so the one-shot ends while muted.
    EXPECT_EQ(Peak(Mix(RATE / 5)), 0.0);
    EXPECT_TRUE(PlatSoundIsPlaying(loop));
    EXPECT_FALSE(PlatSoundIsPlaying(once)) << "a one-shot ends in its own time";
    // The stream fills both channels with 0.25, whose RMS is 0.25 whatever the mute.
    PlatSoundSetStream([](void *, float *stereo, int frames, int) { std::fill(stereo, stereo + 2 * frames, 0.25f); },
                       nullptr);
    EXPECT_NEAR(Rms(Mix(1000)), 0.25, 0.01) << "the stream is heard";
    PlatSoundSetStream(nullptr, nullptr);

    // The mute flag survives destroy and create. A new loop stays silent until unmuted.
    PlatSoundDestroy();
    ASSERT_TRUE(PlatSoundCreate());
    loop = Tone(441, 0.5, 4400);
    ASSERT_TRUE(PlatSoundPlay(loop, 1));
    EXPECT_EQ(Peak(Mix(1000)), 0.0) << "still muted after a restart";
    PlatSoundSetBuffersMuted(0);
    // 4400 frames are 44 whole periods, so the RMS is the tone's full 0.354.
    EXPECT_NEAR(Rms(Mix(4400)), 0.5 / std::sqrt(2.0), 0.005);
}

TEST_F(PlatSoundMixerTest, StopFadesOutWithinMilliseconds)
{
    PlatSoundBuffer *tone = Tone(441, 0.8, 4410);
    ASSERT_TRUE(PlatSoundPlay(tone, 1));
    Mix(1000);
    ASSERT_TRUE(PlatSoundStop(tone));
    // Stop reports not playing at once, even while the fade still sounds.
    EXPECT_FALSE(PlatSoundIsPlaying(tone));
    std::vector<double> out = Mix(1000);
    // The fade may move no faster than the tone itself, which is 2·0.8·sin(π·441/RATE) a sample.
    EXPECT_LE(MaxStep(out), 0.8 * 2.0 * std::sin(M_PI * 441.0 / RATE) * 1.01);
    // RATE/100 is 441 frames, 10 ms, after which every sample must be zero.
    EXPECT_EQ(Peak(Slice(out, RATE / 100, 1000)), 0.0); // silent after 10 ms
}

TEST_F(PlatSoundMixerTest, FiftyVoicesStayBelowFullScaleUndistorted)
{
    std::vector<PlatSoundBuffer *> voices;
    for (int i = 0; i < 50; i++)
    {
        voices.push_back(Tone(441, 1.0, 4410));
        ASSERT_TRUE(PlatSoundPlay(voices.back(), 1));
    }
    std::vector<double> out = Mix(RATE);
    // Fifty full-scale voices would peak at 50. The limiter must keep the output under its 0.98
    // ceiling, allowing one 16-bit step for rounding.
    EXPECT_LE(Peak(out), 0.98 + 1.0 / 32768);
    // Once the limiter holds, the sum is a clean, loud tone: scaled, not clipped.
    std::vector<double> steady = Slice(out, RATE / 2, 4400);
    // The slice starts half a second in and spans 44 periods. The tone must stay above 0.9 and
    // within 1% of a pure 100-sample sine.
    EXPECT_GT(Peak(steady), 0.9);
    EXPECT_LT(SineDistortion(steady, 100.0), 0.01);
}

// A result is no number: the 1 or 0 of a call that succeeded or failed cannot be passed or
// returned as one (a failure's 0 would read as PLAT_SOUND_OK), nor a result be read as a flag.
static_assert(!std::is_convertible_v<int, PlatSoundResult> && !std::is_convertible_v<bool, PlatSoundResult>);
static_assert(!std::is_convertible_v<PlatSoundResult, int> && !std::is_convertible_v<PlatSoundResult, bool>);

TEST_F(PlatSoundMixerTest, ControlsAndHandlesAreChecked)
{
    // Flags of 0 give a buffer without the volume or frequency control.
    PlatSoundFormat format = {1, 1, RATE, 2 * RATE, 2, 16, 0};
    std::string pcm = SinePcm(16, 1, RATE, 441, 0.5, 100);
    PlatSoundBuffer *plain = PlatSoundCreateBuffer(&format, pcm.data(), (uint32_t)pcm.size(), 0);
    ASSERT_NE(plain, nullptr);
    uint32_t hertz;
    // Each refusal leaves the code of its kind of failure.
    EXPECT_FALSE(PlatSoundSetFrequency(plain, 22050));
    EXPECT_EQ(PlatSoundGetLastResult(), PLAT_SOUND_ERR_CONTROL_UNAVAILABLE);
    EXPECT_FALSE(PlatSoundGetFrequency(plain, &hertz));
    EXPECT_FALSE(PlatSoundSetVolume(plain, -600));
    EXPECT_EQ(PlatSoundGetLastResult(), PLAT_SOUND_ERR_CONTROL_UNAVAILABLE);
    EXPECT_TRUE(PlatSoundPlay(plain, 0));

    PlatSoundFormat bad = format;
    bad.formatTag = 2;
    // A format tag other than 1, or three channels, is BAD_FORMAT. One byte, less than a single
    // 2-byte frame, is INVALID_PARAM.
    EXPECT_EQ(PlatSoundCreateBuffer(&bad, pcm.data(), (uint32_t)pcm.size(), 0), nullptr);
    EXPECT_EQ(PlatSoundGetLastResult(), PLAT_SOUND_ERR_BAD_FORMAT);
    PlatSoundFormat threeChannels = {1, 3, RATE, 6 * RATE, 6, 16, 0};
    EXPECT_EQ(PlatSoundCreateBuffer(&threeChannels, pcm.data(), (uint32_t)pcm.size(), 0), nullptr);
    EXPECT_EQ(PlatSoundGetLastResult(), PLAT_SOUND_ERR_BAD_FORMAT);
    EXPECT_EQ(PlatSoundCreateBuffer(&format, pcm.data(), 1, 0), nullptr);
    EXPECT_EQ(PlatSoundGetLastResult(), PLAT_SOUND_ERR_INVALID_PARAM);

    // After the system is destroyed, its buffers are gone and their handles refused.
    PlatSoundDestroy();
    EXPECT_EQ(PlatSoundCreateBuffer(&format, pcm.data(), (uint32_t)pcm.size(), 0), nullptr);
    EXPECT_EQ(PlatSoundGetLastResult(), PLAT_SOUND_ERR_UNINITIALISED);
    ASSERT_TRUE(PlatSoundCreate());
    // A handle from before the destroy is refused with INVALID_CALL and reports not playing.
    // Release is still called on it.
    EXPECT_FALSE(PlatSoundPlay(plain, 0));
    EXPECT_EQ(PlatSoundGetLastResult(), PLAT_SOUND_ERR_INVALID_CALL);
    EXPECT_FALSE(PlatSoundIsPlaying(plain));
    PlatSoundReleaseBuffer(plain);
    EXPECT_FALSE(PlatSoundPlay(nullptr, 0));
    EXPECT_EQ(PlatSoundGetLastResult(), PLAT_SOUND_ERR_INVALID_POINTER);
    EXPECT_FALSE(PlatSoundCreate()); // already created
    EXPECT_EQ(PlatSoundGetLastResult(), PLAT_SOUND_ERR_ALREADY_INITIALISED);
}

TEST_F(PlatSoundMixerTest, PrimaryFormatOnlyRaisesTheOutputRate)
{
    // The rows run in order, and each expects the rate left by the one before, since the output
    // rate only rises.
    struct Row
    {
        const char *name;
        PlatSoundFormat format;
        int accepted;
        int rate; // of the output afterwards
    } rows[] = {
        {"22050 Hz mono keeps 44100", {1, 1, 22050, 44100, 2, 16, 0}, 1, 44100},
        {"48000 Hz stereo raises it", {1, 2, 48000, 192000, 4, 16, 0}, 1, 48000},
        {"lower again keeps 48000", {1, 2, 44100, 176400, 4, 16, 0}, 1, 48000},
        {"zero rate", {1, 2, 0, 0, 4, 16, 0}, 0, 48000},
        {"not PCM", {3, 2, 96000, 768000, 8, 32, 0}, 0, 48000},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PlatSoundSetPrimaryFormat(&row.format), row.accepted) << PlatSoundGetErrorText();
        EXPECT_EQ(PlatSoundGetOutputRate(), row.rate);
    }
    // A 44100 Hz tone keeps its pitch on the 48000 Hz output.
    PlatSoundBuffer *tone = Tone(441, 0.5, 4400);
    ASSERT_TRUE(PlatSoundPlay(tone, 1));
    // A 44100 Hz tone on a 48000 Hz output spans 100·48000/44100 ≈ 108.84 samples a period.
    EXPECT_NEAR(Period(Mix(4800)), 100.0 * 48000 / RATE, 0.01);
}

// The audio thread mixes while the main thread changes what plays; every change takes the
// audio lock (this test runs under ThreadSanitizer too).
TEST(PlatSoundThreads, ChangesWhileTheOutputRuns)
{
    // No pause here, so the output thread pulls frames throughout.
    ASSERT_TRUE(PlatSoundCreate()) << PlatSoundGetErrorText();
    PlatSoundFormat format = {1, 1, RATE, 2 * RATE, 2, 16, 0};
    std::string pcm = SinePcm(16, 1, RATE, 441, 0.3, RATE / 20);
    const uint32_t flags = PLAT_SOUND_CTRL_VOLUME | PLAT_SOUND_CTRL_FREQUENCY;
    std::vector<PlatSoundBuffer *> buffers(8, nullptr);
    // Each of the 8 slots is released and refilled every 8 rounds. Even rounds play a one-shot and
    // odd rounds a loop. Volume falls by 10 hundredths a round and frequency rises from 22050 Hz.
    // The results of these calls are not checked, including the stop of a slot that is still null
    // in the first rounds.
    for (int round = 0; round < 200; round++)
    {
        PlatSoundBuffer *&buffer = buffers[(size_t)round % buffers.size()];
        PlatSoundReleaseBuffer(buffer);
        buffer = PlatSoundCreateBuffer(&format, pcm.data(), (uint32_t)pcm.size(), flags);
        ASSERT_NE(buffer, nullptr);
        PlatSoundPlay(buffer, round % 2);
        PlatSoundSetVolume(buffer, -10 * round);
        PlatSoundSetFrequency(buffer, 22050 + 100 * (uint32_t)round);
        if (round % 3 == 0)
            PlatSoundStop(buffers[(size_t)(round + 4) % buffers.size()]);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The output keeps pulling frames: a short one-shot played now ends by itself.
    PlatSoundBuffer *shot = PlatSoundCreateBuffer(&format, pcm.data(), (uint32_t)pcm.size(), flags);
    ASSERT_TRUE(PlatSoundPlay(shot, 0));
    // The shot is RATE/20, 2205 frames or 50 ms at its own rate. The wait gives up after 1000
    // checks of 5 ms.
    for (int wait = 0; wait < 1000 && PlatSoundIsPlaying(shot); wait++)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(PlatSoundIsPlaying(shot));
    PlatSoundDestroy();
}
