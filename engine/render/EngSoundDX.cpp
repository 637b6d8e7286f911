// Sound effects, the back end over the platform's sound stand-in: the sound system object, the
// output format taken from a reference wave file, and EngSound's buffers (loading, playing,
// volume in hundredths of a decibel, frequency in Hz).
#include <cmath>
#include <cstdio>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "EngSound.h"
#include "PlatSound.h"

// State shared by every EngSound. EngSoundDestroy_DX9 clears both flags together. created is set
// as soon as the platform system exists, ahead of the primary-format step, so a failure in that
// step can still destroy the system.
static struct
{
    // Set only when EngSoundInit_DX9 gets all the way through. A later call then returns 1 at once
    // without touching the platform.
    bool initialised;
    bool created;    // the platform's sound system exists
    uint32_t serial; // counts the starts, so a buffer of an ended system is never touched
} s_soundDX = {false, false, 0};

// ---- Results --------------------------------------------------------------------------------

static const struct
{
    PlatSoundResult result;
    const char *text;
} s_resultTexts[] = {
    {PLAT_SOUND_OK, "The call succeeded."},
    {PLAT_SOUND_FALSE, "The call succeeded with nothing to do."},
    {PLAT_SOUND_NO_VIRTUALIZATION, "The buffer was made, with plain sound in place of the positional sound asked for."},
    {PLAT_SOUND_ERR_ALLOCATED, "The request failed because what it needs is in use by another caller."},
    {PLAT_SOUND_ERR_CONTROL_UNAVAILABLE,
     "The buffer has no such control: controls are asked for when the buffer is made."},
    {PLAT_SOUND_ERR_INVALID_PARAM, "A parameter given to the function is not valid."},
    {PLAT_SOUND_ERR_INVALID_CALL, "The function cannot be called in the object's present state."},
    {PLAT_SOUND_ERR_GENERIC, "An error of no particular kind occurred in the sound system."},
    {PLAT_SOUND_ERR_PRIORITY_NEEDED, "The call needs a higher cooperative level."},
    {PLAT_SOUND_ERR_OUT_OF_MEMORY, "The sound system could not get the memory the request needs."},
    {PLAT_SOUND_ERR_BAD_FORMAT, "The specified wave format is not supported."},
    {PLAT_SOUND_ERR_UNSUPPORTED, "The function is not supported at present."},
    {PLAT_SOUND_ERR_NO_DRIVER, "No sound driver is available, or the device asked for does not exist."},
    {PLAT_SOUND_ERR_ALREADY_INITIALISED, "The object has already been set up."},
    {PLAT_SOUND_ERR_BUFFER_LOST, "The buffer's memory was lost and must be restored."},
    {PLAT_SOUND_ERR_OTHER_HAS_PRIORITY, "Another program holds a higher priority, so the call cannot succeed."},
    {PLAT_SOUND_ERR_UNINITIALISED, "The object was used before it was set up."},
    {PLAT_SOUND_ERR_NO_INTERFACE, "The interface asked for is not available."},
    {PLAT_SOUND_ERR_ACCESS_DENIED, "The request failed because access was refused."},
    {PLAT_SOUND_ERR_BUFFER_TOO_SMALL, "The buffer is too small for effects processing."},
    {PLAT_SOUND_ERR_VERSION_8_REQUIRED, "The call needs a sound object of version 8 or later."},
    {PLAT_SOUND_ERR_OBJECT_NOT_FOUND, "The object asked for was not found."},
    {PLAT_SOUND_ERR_CLASS_NOT_REGISTERED, "The class of the object asked for is not registered."},
    {PLAT_SOUND_ERR_INVALID_POINTER, "A pointer given to the function is not valid."},
};

// Finds the result by a linear search of the table. A code that is not listed is formatted into
// one static buffer, so the next unknown code overwrites that text and the returned pointer should
// not be kept.
const char *EngSoundGetResultText_DX9(PlatSoundResult result)
{
    for (const auto &row : s_resultTexts)
        if (row.result == result)
            return row.text;
    static char unknown[64];
    snprintf(unknown, sizeof(unknown), "Unknown Error (%d) (0x%x)", (int)result, (unsigned)result);
    return unknown;
}

// The result of a platform call that answers 1 or 0: a failure's code is the stand-in's last.
static PlatSoundResult ResultOf(int succeeded)
{
    // Platform calls here report success as non-zero. On zero, the code is fetched from the
    // platform afterwards, so no other platform call may run between the failing call and this
    // one.
    return succeeded ? PLAT_SOUND_OK : PlatSoundGetLastResult();
}

// Passes a result that is not negative; reports a failure as "call - description" under
// `context`, followed by the stand-in's own account of it.
static bool EngSoundErrorCheck_DX9(const char *context, const char *call, PlatSoundResult result)
{
    if (PlatSoundSucceeded(result))
        return true;
    // The table's text comes first and the platform's own error text follows on a second line. The
    // caller gets false and decides whether to stop.
    DebugError(context, "%s - %s", call, EngSoundGetResultText_DX9(result));
    DebugInfoInFunction(context, "%s", PlatSoundGetErrorText());
    return false;
}

// A frequency in Hz the platform takes: 100 .. 200000, whatever a pitch computation gave
// (zero, negative, not a number or too large).
static uint32_t ClampFrequency(double hertz)
{
    // Written as a negated >= so that NaN, which fails every comparison, falls to the minimum
    // instead of reaching the cast. For example, 0.0 or NaN gives the minimum, and 44100.7 gives
    // 44100 by truncation.
    if (!(hertz >= (double)PLAT_SOUND_FREQUENCY_MIN))
        return PLAT_SOUND_FREQUENCY_MIN;
    if (hertz > (double)PLAT_SOUND_FREQUENCY_MAX)
        return PLAT_SOUND_FREQUENCY_MAX;
    return (uint32_t)hertz;
}

char EngSoundInit_DX9()
{
    const char *context = "EngSoundInit_DX9";
    if (s_soundDX.initialised)
        return 1;
    // The system must exist before any sound is loaded, the reference sound below included,
    // because LoadSoundFromFileDX returns 0 while created is false.
    if (!s_soundDX.created)
    {
        if (!EngSoundErrorCheck_DX9(context, "DirectSoundCreate", ResultOf(PlatSoundCreate())))
            return 0;
        s_soundDX.created = true;
        // A new serial for each system made. Buffers stamped under an earlier system then fail the
        // match in LiveBufferDX.
        s_soundDX.serial++;
    }
    if (eng_sound_settings.referenceFlag && eng_sound_settings.referenceFile[0])
    {
        // The output follows the format of the sound the game plays most.
        EngSound *reference = new EngSound(eng_sound_settings.referenceFile, 0, NULL);
        // The format is copied out field by field before the reference sound is deleted on the
        // next line, so nothing read from it outlives it.
        PlatSoundFormat primary = {reference->GetFormat().formatTag,
                                   reference->GetFormat().channels,
                                   reference->GetFormat().samplesPerSecond,
                                   reference->GetFormat().averageBytesPerSecond,
                                   reference->GetFormat().blockAlign,
                                   reference->GetFormat().bitsPerSample,
                                   reference->GetFormat().extraSize};
        delete reference;
        // A refused output format tears the whole system down again, so a later call starts over
        // and gets a new serial.
        if (!EngSoundErrorCheck_DX9(context, "(primary)SetFormat", ResultOf(PlatSoundSetPrimaryFormat(&primary))))
        {
            EngSoundDestroy_DX9();
            return 0;
        }
    }
    s_soundDX.initialised = true;
    DebugInfo("Sound output: %s, %d Hz stereo", PlatSoundGetOutputDriver(), PlatSoundGetOutputRate());
    return 1;
}

void EngSoundDestroy_DX9()
{
    // Afterwards created is false, so LiveBufferDX answers NULL for every buffer made under this
    // system and DestroyDX only forgets them.
    PlatSoundDestroy();
    s_soundDX.created = false;
    s_soundDX.initialised = false;
}

void EngSoundSetMuted_DX9(char muted)
{
    PlatSoundSetBuffersMuted(muted ? 1 : 0);
}

PlatSoundBuffer *EngSound::LiveBufferDX()
{
    // Example: the first start makes the serial 1 and buffers loaded then carry 1. After Destroy
    // and another Init the serial is 2, so those buffers answer NULL here even though their
    // pointer is still set.
    return buffer && s_soundDX.created && systemSerial == s_soundDX.serial ? buffer : nullptr;
}

char EngSound::LoadSoundFromFileDX(const char *file, char want3d)
{
    const char *context = "LoadSoundFromFileDX";
    if (!s_soundDX.created)
        return 0;
    // Any buffer this sound already holds is released (or forgotten if stale) first, so a reload
    // replaces it rather than adding a second one.
    DestroyDX();

    char path[ENG_FILE_PATH_SIZE];
    // A NULL name or a failed normalisation is reported the same way as a file that cannot be
    // opened.
    if (!file || !EngFileNormalisePath(file, path, sizeof(path)))
    {
        DebugError(context, "Can not open wafefile %s", EngStringOrNone(file));
        return 0;
    }
    PlatSoundFormat wave;
    void *data = NULL;
    uint32_t dataBytes = 0;
    int read = PlatSoundReadWave(path, &wave, &data, &dataBytes);
    if (read == PLAT_WAVE_CANNOT_OPEN)
    {
        DebugError(context, "Can not open wafefile %s", file);
        return 0;
    }
    if (read == PLAT_WAVE_NOT_PCM)
    {
        DebugError(context, "Invalid format in %s", file);
        return 0;
    }
    if (read != PLAT_WAVE_OK)
    {
        DebugError(context, "Invalid wave file %s - %s", file, PlatSoundGetErrorText());
        return 0;
    }
    format = {wave.formatTag,  wave.channels,      wave.samplesPerSecond, wave.averageBytesPerSecond,
              wave.blockAlign, wave.bitsPerSample, wave.extraSize};

    // Volume control is always asked for. Frequency control is asked for only when the settings
    // allow, the same setting that GetFrequencyDX and SetPitchDX check.
    uint32_t flags = PLAT_SOUND_CTRL_VOLUME;
    if (eng_sound_settings.frequencyControl)
        flags |= PLAT_SOUND_CTRL_FREQUENCY;
    buffer = PlatSoundCreateBuffer(&wave, data, dataBytes, flags);
    // The wave data is handed back right after the buffer is made, whether or not that worked, so
    // the early return below leaks nothing.
    PlatSoundFreeWave(data);
    if (!EngSoundErrorCheck_DX9(context, "IDirectSound8_CreateSoundBuffer", ResultOf(buffer != nullptr)))
        return 0;
    // Stamped with the current system's serial so LiveBufferDX accepts this buffer until the
    // system ends.
    systemSerial = s_soundDX.serial;

    // The output has no positional sound: a 3D sound plays as a plain one.
    if (want3d)
        DebugError(context, "QueryInterface(3d sound buffer) - The output has no positional sound");

    // Length in seconds from the data size. For example, 88200 bytes at 44100 bytes a second gives
    // 2.0, and a byte rate of zero gives 0 rather than a division by zero.
    duration = format.averageBytesPerSecond ? (float)((double)dataBytes / (double)format.averageBytesPerSecond) : 0.0f;
    // The rate read back right after loading is kept as the base that SetPitchDX multiplies.
    // Without frequency control it is 0.
    baseFrequency = eng_sound_settings.frequencyControl ? GetFrequencyDX() : 0;
    return 1;
}

// The live buffer, or NULL after "Sound called but no buffer present" (said only while the
// sound system exists: without it every sound is quietly silent).
static PlatSoundBuffer *BufferOrReport(PlatSoundBuffer *live, const char *function, const char *text)
{
    // Reports only while a system exists. A sound used after EngSoundDestroy_DX9, or before any
    // init, is silent without a message.
    if (!live && s_soundDX.created)
        DebugError(function, "%s", text);
    return live;
}

// Plays a live buffer from its start; a live buffer always plays, so results are not checked.
static char PlayFromStart(PlatSoundBuffer *live, int looped)
{
    if (!live)
        return 0;
    // Rewinding first means that playing a sound already sounding starts it again from the
    // beginning.
    PlatSoundSetPosition(live, 0);
    PlatSoundPlay(live, looped);
    return 1;
}

char EngSound::PlayDX()
{
    return PlayFromStart(BufferOrReport(LiveBufferDX(), ENG_FUNC, "Sound called but no buffer present"), 0);
}

char EngSound::PlayLoopedDX()
{
    return PlayFromStart(BufferOrReport(LiveBufferDX(), ENG_FUNC, "Sound called but no buffer present"), 1);
}

void EngSound::StopDX()
{
    PlatSoundBuffer *live = BufferOrReport(LiveBufferDX(), ENG_FUNC, "Sound called but no buffer present");
    if (live)
        PlatSoundStop(live);
}

void EngSound::SetVolumeDX(float volume)
{
    PlatSoundBuffer *live = BufferOrReport(LiveBufferDX(), ENG_FUNC, "Sound called but no buffer present");
    if (!live)
        return;
    // Zero, negative and NaN volumes all fall to the floor before the logarithm, which has no
    // finite answer for them.
    if (!(volume >= 0.00001f))
        volume = 0.00001f;
    // 2000·log10 gives hundredths of a decibel. Volume 1 gives 0, 0.5 gives -602, 0.1 gives -2000
    // and the floor 0.00001 gives -10000. Anything above 1 comes out positive and is held to the
    // full level.
    long attenuation = std::lround(2000.0 * std::log10((double)volume));
    if (attenuation < PLAT_SOUND_VOLUME_SILENT)
        attenuation = PLAT_SOUND_VOLUME_SILENT;
    if (attenuation > PLAT_SOUND_VOLUME_FULL)
        attenuation = PLAT_SOUND_VOLUME_FULL;
    EngSoundErrorCheck_DX9("EngSound::SetVolumeDX", "SetVolume",
                           ResultOf(PlatSoundSetVolume(live, (int32_t)attenuation)));
}

void EngSound::SetPitchDX(float factor)
{
    if (!eng_sound_settings.frequencyControl)
        DebugError(ENG_FUNC, "Frequency operations not enabled.");
    // Example: a base of 22050 Hz with factor 1.5 asks for 33075 Hz. With frequency control off
    // the base is 0, so the product is 0 and ClampFrequency gives the minimum.
    SetFrequencyDX(ClampFrequency((double)baseFrequency * (double)factor));
}

char EngSound::SetFrequencyDX(uint32_t hertz)
{
    PlatSoundBuffer *live = BufferOrReport(LiveBufferDX(), "EngSound::SetFrequencyDX", "No buffer for sound");
    if (!live)
        return 0;
    // Clamped again here, so a direct call with 0 goes up to the minimum and anything above the
    // maximum is held there.
    return EngSoundErrorCheck_DX9("EngSound::SetFrequencyDX", "IDirectSoundBuffer_SetFrequency",
                                  ResultOf(PlatSoundSetFrequency(live, ClampFrequency(hertz))));
}

uint32_t EngSound::GetFrequencyDX()
{
    if (!eng_sound_settings.frequencyControl)
        DebugError(ENG_FUNC, "Frequency operations not enabled.");
    PlatSoundBuffer *live = BufferOrReport(LiveBufferDX(), "EngSound::GetFrequencyDX", "No buffer for sound");
    uint32_t hertz = 0;
    // 0 doubles as the failure answer, so a caller cannot tell a failed read from a rate of 0.
    if (!live || !EngSoundErrorCheck_DX9("EngSound::GetFrequencyDX", "IDirectSoundBuffer_GetFrequency",
                                         ResultOf(PlatSoundGetFrequency(live, &hertz))))
        return 0;
    return hertz;
}

void EngSound::DestroyDX()
{
    if (!buffer)
        return;
    // A buffer from a system that has ended is only forgotten. Releasing it through the platform
    // would touch a system that no longer exists.
    if (!LiveBufferDX())
        DebugError(ENG_FUNC, "Sound was not released");
    else
        PlatSoundReleaseBuffer(buffer);
    buffer = nullptr;
    buffer3d = nullptr;
}
