// The splash sequence: configuration, the phase clock (fade in, hold, fade out), the
// picture layout, drawing and the sparkle particle effect. Relies on the engine's
// textures, fonts, pictures and particles, and on the frame clock for its timing.
//
// Sections: set-up, start and stop, graphics and layout, tick and render, effect.
#include "Splash.h"

#include <cstdio>
#include <cstring>

#include "Effects.h"
#include "EngDebug.h"
#include "EngDevice.h"
#include "EngFile.h"
#include "EngFont.h"
#include "EngGlobals.h"
#include "EngMain.h"
#include "EngMath.h"
#include "EngMemory.h"
#include "EngParticles.h"
#include "EngPicture.h"
#include "EngTexture.h"
#include "User.h"

namespace
{

// These apply when no font is given, or when a given scale is not above 0.
const float kDefaultTextScaleX = 1.3f;
const float kDefaultTextScaleY = 1.2f;
// Fade is elapsed/1600 − 0.5, so it stays 0 until 800 ms and reaches 1 at 2400 ms.
const double kFadeInMilliseconds = 1600.0; // after a black 0.5 x 1600 ms
// Used only when no hold callback is set.
const double kHoldSeconds = 2.0;
// Fade runs from 1 down to 0. Example: 750 ms into the fade-out gives 0.5.
const double kFadeOutMilliseconds = 1500.0;
// Budget 100 gives one particle per emission and 66 particles in the system.
const int kEffectBudget = 100;

enum
{
    // NONE means not set up and SplashStart refuses. PICTURES means up to four textures from
    // SplashSetup; DESCRIBED means one EngPicture from SplashSetupPicture.
    KIND_NONE = 0,
    KIND_PICTURES = 1,
    KIND_DESCRIBED = 2,
};

struct SplashState
{
    uint8_t kind;
    // An empty name marks an unused slot.
    char files[4][SPLASH_FILE_NAME_SIZE];
    char textPictureFile[SPLASH_FILE_NAME_SIZE];
    char effectFile[SPLASH_FILE_NAME_SIZE];
    char soundFile[SPLASH_FILE_NAME_SIZE];
    // effectFlag is set when an effect file was given, fontFlag when a font was given, and blend
    // makes the pictures load and draw with alpha.
    uint8_t effectFlag, fontFlag, blend;
    EngFont *font;
    float textScaleX, textScaleY;
    SplashTextFn textCallback;
    SplashHoldFn holdCallback;
    SplashFinishedFn finishedCallback;
    void *context;

    // 1 from a successful SplashStart until SplashStop.
    uint8_t on;
    uint8_t phase;
    float fade;
    double phaseStart;
    // 1 right after start, so the first tick takes phaseStart; 0 while running; −1 after stop or
    // shutdown.
    int8_t firstTick;
    // textPictureState is 0 before the text picture starts, 1 while it grows and 2 once it reaches
    // full size.
    float textPictureState, textPictureScale, textPictureAlpha;
    _Dimension rect;          // as set (width 0: the default)
    uint8_t keepAspect;
    _Dimension laidOut;       // after the layout
    // Derived from the laid-out area in SplashLayout; the render scales them by textPictureScale.
    float textCentreX, textCentreY, textBaseW, textBaseH;
    // Running time handed to the particle Update. It restarts at 0.1 on each create with a burst.
    float effectClock;
    // Written by SplashEffectsSetupParameters and read by SplashEffectsCreate, so the set-up must
    // come first.
    int effectBudget;
    char makerText[64];
};

SplashState s_splash = {};

// The module's device objects live for the whole program.
EngTexture s_pictures[4];
EngTexture s_textPicture("Splash Text");
EngTexture s_effectTexture("Splash Effect");
EngPicture s_picture;
_EngParticleSystemParms s_effectParms;
EngParticles s_effect;
EngMatrix s_effectTransform;

// The name under which CheckFile reports.
const char kSetupName[] = "Spash Setup";

// Checks a given file name: shorter than the field and present. Reports under the set-up
// name with `label` ("Tex 1", "Effect Tex", "Sound").
bool CheckFile(const char *file, const char *label, const char *existLabel)
{
    // Names that would be cut off by CopyName's copy into the fixed field are refused.
    if (!DebugCheck(strlen(file) < SPLASH_FILE_NAME_SIZE, kSetupName, "%s filename too long (%s)", label, file))
        return false;
    return DebugCheck(EngFileExists(file, false), kSetupName, "%s does not exist (%s)", existLabel, file);
}

void CopyName(char *to, const char *from)
{
    // A null name becomes "", which the rest of the module reads as an unused slot.
    EngSafeStrcpy(to, from ? from : "", SPLASH_FILE_NAME_SIZE);
}

void StoreFontAndCallbacks(EngFont *font, float textScaleX, float textScaleY, SplashTextFn textCallback,
                           SplashHoldFn holdCallback, SplashFinishedFn finishedCallback)
{
    // Defaults are restored each time. With a font and scales 0 and 1.5, the result is 1.3 and
    // 1.5.
    s_splash.textScaleX = kDefaultTextScaleX;
    s_splash.textScaleY = kDefaultTextScaleY;
    s_splash.font = font;
    s_splash.fontFlag = font ? 1 : 0;
    if (font)
    {
        if (textScaleX > 0.0f)
            s_splash.textScaleX = textScaleX;
        if (textScaleY > 0.0f)
            s_splash.textScaleY = textScaleY;
    }
    s_splash.textCallback = textCallback;
    s_splash.holdCallback = holdCallback;
    s_splash.finishedCallback = finishedCallback;
}

// Formatted once and kept; SplashShutdown's reset clears it.
const char *MakerText()
{
    if (!s_splash.makerText[0])
        snprintf(s_splash.makerText, sizeof(s_splash.makerText), "A Fernbrooks game  -  www.fernbrooks.example");
    return s_splash.makerText;
}

// The flag alone is not enough: SplashStart releases the texture when the effect cannot be built,
// which turns the sparkle off.
bool HasEffect()
{
    return s_splash.effectFlag && s_effectTexture.IsLoaded();
}

} // namespace

// ---- Set-up ---------------------------------------------------------------------------------------

char SplashSetup(const char *file1, const char *file2, const char *file3, const char *file4, const char *effectFile,
                 const char *textPictureFile, const char *soundFile, EngFont *font, float textScaleX,
                 float textScaleY, SplashTextFn textCallback, SplashHoldFn holdCallback,
                 SplashFinishedFn finishedCallback, void *context, char blend)
{
    // Only the first picture is required; the other three are optional.
    if (!file1)
    {
        DebugError(ENG_FUNC, "Parameter error");
        return 0;
    }
    const char *files[4] = {file1, file2, file3, file4};
    // Every given file is checked before any state is written, so a failed set-up leaves the
    // earlier set-up as it was.
    for (int i = 0; i < 4; i++)
    {
        if (!files[i])
            continue;
        char label[8];
        snprintf(label, sizeof(label), "Tex %d", i + 1);
        if (!CheckFile(files[i], label, label))
            return 0;
    }
    if (textPictureFile && !CheckFile(textPictureFile, "Text Tex", "Text Tex"))
        return 0;
    if (effectFile && !CheckFile(effectFile, "Effect Tex", "Effect Tex"))
        return 0;
    if (soundFile && !CheckFile(soundFile, "Sound", "Sound file"))
        return 0;
    for (int i = 0; i < 4; i++)
        CopyName(s_splash.files[i], files[i]);
    CopyName(s_splash.textPictureFile, textPictureFile);
    CopyName(s_splash.effectFile, effectFile);
    s_splash.effectFlag = effectFile ? 1 : 0;
    CopyName(s_splash.soundFile, soundFile);
    StoreFontAndCallbacks(font, textScaleX, textScaleY, textCallback, holdCallback, finishedCallback);
    s_splash.context = context;
    s_splash.blend = blend ? 1 : 0;
    // Set last, only after every check has passed.
    s_splash.kind = KIND_PICTURES;
    return 1;
}

bool SplashSetupPicture(const char *path, const char *name, const char *soundFile, EngFont *font, float textScaleX,
                        float textScaleY, SplashTextFn textCallback, SplashHoldFn holdCallback,
                        SplashFinishedFn finishedCallback)
{
    // Clears the picture-mode names and the effect, so CreateGraphics and SplashLayout do not load
    // or place them in this mode.
    for (int i = 0; i < 4; i++)
        s_splash.files[i][0] = 0;
    s_splash.textPictureFile[0] = 0;
    s_splash.effectFlag = 0;
    if (soundFile && !CheckFile(soundFile, "Sound", "Sound file"))
        return false;
    CopyName(s_splash.soundFile, soundFile);
    StoreFontAndCallbacks(font, textScaleX, textScaleY, textCallback, holdCallback, finishedCallback);
    s_splash.blend = 0;
    ModulesSetupEngPictureTextureFileOverwrite(nullptr);
    s_picture.Destroy();
    if (!s_picture.LoadFromFile(path, name, true, false))
        return false;
    s_splash.kind = KIND_DESCRIBED;
    return true;
}

// ---- Start and stop ----------------------------------------------------------------------------------

char SplashStart()
{
    if (!DebugCheck(s_splash.kind != KIND_NONE, "SplashStart", "Splash not setup"))
        return 0;
    if (!DebugCheck(!s_splash.on, "SplashStart", "Splash is already on"))
        return 0;
    if (!DebugCheck(EngMainDevice != nullptr, "SplashStart", "No device"))
        return 0;
    // Fade 0 keeps the first frames fully dimmed.
    s_splash.phase = SPLASH_PHASE_FADE_IN;
    s_splash.fade = 0.0f;
    s_splash.on = 1;
    s_splash.textPictureState = 0.0f;
    s_splash.textPictureScale = 0.0f;
    s_splash.textPictureAlpha = 0.0f;
    // CreateGraphics does nothing while the splash is off, so on must be 1 before this call.
    if (!SplashCreateGraphics())
    {
        DebugError("SplashStart", "Could not load textures");
        s_splash.on = 0;
        return 0;
    }
    // When the effect cannot be built, its texture is released. HasEffect then stays false and the
    // splash runs without the sparkle.
    if (s_splash.effectFlag)
    {
        memset(&s_effectParms, 0, sizeof(s_effectParms));
        s_effect.Destroy(true);
        if (s_effectTexture.IsLoaded())
        {
            if (!SplashEffectsSetupParameters(kEffectBudget, 1.0f, &s_effectTexture, &s_effectParms) ||
                !SplashEffectsCreate(1, 1, &s_effectParms, &s_effect))
            {
                s_effect.Destroy(true);
                s_effectTexture.Release();
            }
        }
    }
    // Both buffers black before the first splash frame.
    for (int i = 0; i < 2; i++)
    {
        // Cleared twice so both swap buffers start black.
        EngMainDevice->SetClearColour(0.0f, 0.0f, 0.0f);
        if (EngMainDevice->BeginRendering())
        {
            EngMainDevice->ClearScreen();
            EngMainDevice->EndRendering();
            EngMainDevice->SwapBuffers();
        }
    }
    // phaseStart is taken on the first tick, not here, so loading time does not eat into the
    // fade-in.
    s_splash.firstTick = 1;
    return 1;
}

void SplashStop()
{
    // The finished callback fires only if the splash was on, so a second stop reports nothing.
    bool wasOn = s_splash.on != 0;
    SplashReleaseGraphics();
    if (s_splash.effectFlag && s_effect.IsCreated())
        s_effect.Destroy(true);
    s_picture.Destroy();
    s_splash.on = 0;
    s_splash.phase = SPLASH_PHASE_IDLE;
    s_splash.firstTick = -1;
    if (wasOn && s_splash.finishedCallback)
        s_splash.finishedCallback(s_splash.context);
}

char SplashIsOn()
{
    return s_splash.on;
}

void SplashSetFullyShown()
{
    // phaseStart is left as it was, so the hold's time counts from the start of the phase that was
    // running.
    s_splash.phase = SPLASH_PHASE_HOLD;
    s_splash.fade = 1.0f;
}

int SplashGetPhase()
{
    return s_splash.phase;
}

float SplashGetFade()
{
    return s_splash.fade;
}

void SplashShutdown()
{
    // Cleared first so that shutting down does not report a finish.
    s_splash.finishedCallback = nullptr;
    SplashStop();
    s_splash = {};
    s_splash.firstTick = -1;
}

// ---- Graphics and layout -----------------------------------------------------------------------------

bool SplashCreateGraphics()
{
    // Nothing is loaded while off; that counts as success.
    if (!s_splash.on)
        return true;
    bool ok = true;
    if (s_splash.kind == KIND_DESCRIBED)
    {
        if (!s_picture.IsGraphicsCreated() && !s_picture.CreateGraphics())
            ok = false;
    }
    else
    {
        for (int i = 0; i < 4; i++)
        {
            // Empty slots are skipped, and so are loaded ones, so a repeated call loads only what
            // is missing.
            if (!s_splash.files[i][0] || s_pictures[i].IsLoaded())
                continue;
            // With blend the alpha is taken from the file; without it the picture loads plain.
            bool loaded = s_splash.blend ? s_pictures[i].LoadFromFile(s_splash.files[i], 1, ENG_ALPHA_FROM_FILE, 0)
                                         : s_pictures[i].LoadFromFile(s_splash.files[i], 0, 0, 0);
            if (!loaded)
                ok = false;
        }
    }
    if (s_splash.textPictureFile[0] && !s_textPicture.IsLoaded() &&
        !s_textPicture.LoadFromFile(s_splash.textPictureFile, 1, ENG_ALPHA_FROM_FILE, 0))
        ok = false;
    if (s_splash.effectFlag)
    {
        if (!s_effectTexture.IsLoaded() && !s_effectTexture.LoadFromFile(s_splash.effectFile, 0, 0, 0))
            ok = false;
        if (s_effect.IsCreated() && !s_effect.HasGraphics())
            s_effect.CreateGraphics();
    }
    // Laid out after loading, so the new textures get their positions.
    SplashLayout();
    return ok;
}

void SplashReleaseGraphics()
{
    // Only device-side graphics are freed; the names and state stay, so SplashCreateGraphics can
    // restore them.
    s_effect.DestroyGraphics();
    for (EngTexture &picture : s_pictures)
        picture.Release();
    s_textPicture.Release();
    if (s_splash.effectFlag)
        s_effectTexture.Release();
    s_picture.DestroyGraphics();
    EngDimReset();
}

void SplashSetPictureRect(float x, float y, float w, float h, char keepAspect)
{
    s_splash.rect = {x, y, w, h};
    s_splash.keepAspect = keepAspect ? 1 : 0;
    SplashLayout();
}

_Dimension SplashGetPictureArea()
{
    return s_splash.laidOut;
}

void SplashLayout()
{
    // Width 0 means no area was set, and this default box is used.
    _Dimension r = s_splash.rect.w > 0.0f ? s_splash.rect : _Dimension{200.0f, 115.0f, 240.0f, 250.0f};
    // Only a set area is stretched for keepAspect.
    if (s_splash.rect.w > 0.0f && s_splash.keepAspect)
    {
        // Taller by the screen's shape, but no taller than on a 4:3 screen: on a wider one the
        // picture would grow over the title above it and the buttons below it.
        float aspect = EngScreenSettings.aspectWidthOverHeight;
        // The aspect is clamped to 1…4/3. A 16:9 screen (1.78) becomes 1.333, so a height of 150
        // becomes 200.
        if (aspect < 1.0f)
            aspect = 1.0f;
        if (aspect > 4.0f / 3.0f)
            aspect = 4.0f / 3.0f;
        float centreY = r.y + r.h * 0.5f;
        r.h *= aspect;
        // On a screen taller than wide the menus' windows are squeezed down about the
        // screen's middle: the picture between their buttons goes with them, where it kept
        // its full height and its caption ran into Load Player.
        const float squeeze = EngScreenSettings.heightCorrection;
        if (squeeze > 0.0f && squeeze < 1.0f)
        {
            // Example: squeeze 0.8 moves centre 340 to 240 + 100 × 0.8 = 320 and takes the height
            // to 80 percent.
            centreY = 240.0f + (centreY - 240.0f) * squeeze;
            r.h *= squeeze;
        }
        r.y = centreY - r.h * 0.5f;
    }
    // Square on the real screen whatever its shape.
    if (EngScreenSettings.width > 0 && EngScreenSettings.height > 0)
    {
        float centreX = r.x + r.w * 0.5f;
        // On a 640x480 screen the width equals the height. On 1920x1080, a height of 200 gives a
        // width of 200 × 4/3 × 0.5625 = 150.
        r.w = r.h * 4.0f / 3.0f * (float)EngScreenSettings.height / (float)EngScreenSettings.width;
        r.x = centreX - r.w * 0.5f;
    }
    s_splash.laidOut = r;
    if (s_splash.kind == KIND_DESCRIBED)
        s_picture.SetDrawArea(r.x, r.y, r.w, r.h);
    else if (s_splash.files[1][0])
    {
        float halfW = r.w * 0.5f, halfH = r.h * 0.5f;
        s_pictures[0].PositionRatioed(r.x, r.y, halfW, halfH);
        s_pictures[1].PositionRatioed(r.x + halfW, r.y, halfW, halfH);
        s_pictures[2].PositionRatioed(r.x, r.y + halfH, halfW, halfH);
        s_pictures[3].PositionRatioed(r.x + halfW, r.y + halfH, halfW, halfH);
    }
    else
        s_pictures[0].PositionRatioed(r.x, r.y, r.w, r.h);
    // The text picture is centred just below the middle, and its base size is half the width; the
    // render scales it.
    s_splash.textCentreX = r.x + r.w * 0.5f;
    s_splash.textCentreY = r.y + 0.50625f * r.h;
    s_splash.textBaseW = r.w * 0.5f;
    s_splash.textBaseH = 0.1875f * r.h;
    float centreX = r.x + r.w * 0.5f, centreY = r.y + r.h * 0.5f;
    EngMatrix translation;
    s_effectTransform.SetToScale(r.w / 220.0f * 0.184211f, r.h / 240.0f * 0.065789f, 1.0f);
    // Maps the area's centre from the 640x480 menu space to the −1…1 device range: centre (320,
    // 240) gives (0, 0).
    translation.SetToTranslation((centreX - 320.0f) / 320.0f, (240.0f - centreY) / 240.0f, 0.0f);
    s_effectTransform.MultiplyBy(&translation);
}

// ---- Tick and render -----------------------------------------------------------------------------------

char SplashTick()
{
    if (!s_splash.on || !EngMainDevice)
        return 0;
    // The particles and the picture tick in every phase, before the phase logic.
    if (HasEffect())
        SplashEffectsTick(&s_effectParms, &s_effect);
    if (s_splash.kind == KIND_DESCRIBED)
        s_picture.Tick(1.0f);
    double now = EngFrameTiming.currentTime;
    if (s_splash.firstTick == 1)
    {
        s_splash.phaseStart = now;
        s_splash.firstTick = 0;
    }
    // Elapsed time in the current phase; zero on the first tick.
    double elapsedMs = (now - s_splash.phaseStart) * 1000.0;
    switch (s_splash.phase)
    {
    case SPLASH_PHASE_FADE_IN:
    {
        // Example: at 1600 ms the fade is 1 − 0.5 = 0.5.
        float fade = (float)(elapsedMs / kFadeInMilliseconds - 0.5);
        s_splash.fade = fade < 0.0f ? 0.0f : fade;
        // Past 1, at about 2400 ms, the splash moves to the hold phase and restarts the phase
        // clock.
        if (s_splash.fade > 1.0f)
        {
            s_splash.fade = 1.0f;
            s_splash.phase = SPLASH_PHASE_HOLD;
            s_splash.phaseStart = now;
        }
        // The text picture starts once the fade passes 0.2, at about 1120 ms, at 30 percent of its
        // size.
        if (s_splash.textPictureState == 0.0f && s_splash.fade > 0.2f)
        {
            s_splash.textPictureState = 1.0f;
            s_splash.textPictureScale = 0.3f;
            s_splash.textPictureAlpha = 0.0f;
        }
        break;
    }
    case SPLASH_PHASE_HOLD:
    {
        double held = now - s_splash.phaseStart;
        // The callback decides when the hold ends; without one, the hold lasts 2 s.
        bool ended = s_splash.holdCallback ? s_splash.holdCallback(held, s_splash.context) : held >= kHoldSeconds;
        if (ended)
        {
            s_splash.phase = SPLASH_PHASE_FADE_OUT;
            s_splash.phaseStart = now;
        }
        break;
    }
    case SPLASH_PHASE_FADE_OUT:
        s_splash.fade = (float)(1.0 - elapsedMs / kFadeOutMilliseconds);
        if (s_splash.fade <= 0.0f)
        {
            s_splash.fade = 0.0f;
            // The stop comes on the next tick, so one more frame is drawn at fade 0.
            s_splash.phase = SPLASH_PHASE_FINISHED;
        }
        break;
    case SPLASH_PHASE_FINISHED:
        // SplashStop runs the finished callback; the tick still returns 1.
        SplashStop();
        return 1;
    default:
        break;
    }
    // Scale grows by the frame time per second and alpha twice as fast: scale goes from 0.3 to 0.9
    // in 0.6 s, and alpha reaches 1 after 0.5 s.
    if (s_splash.phase >= SPLASH_PHASE_FADE_IN && s_splash.phase <= SPLASH_PHASE_FADE_OUT &&
        s_splash.textPictureState == 1.0f)
    {
        float frame = EngFrameTiming.frameTime;
        s_splash.textPictureScale += frame;
        s_splash.textPictureAlpha += 2.0f * frame;
        if (s_splash.textPictureAlpha > 1.0f)
            s_splash.textPictureAlpha = 1.0f;
        if (s_splash.textPictureScale >= 0.9f)
        {
            s_splash.textPictureScale = 0.9f;
            s_splash.textPictureState = 2.0f;
        }
    }
    return 1;
}

bool SplashRender(int clearMode)
{
    EngDevice *device = EngMainDevice;
    if (!s_splash.on || !device)
        return false;
    // clearMode 1 clears the colour and 2 also the depth buffer; any other value clears nothing.
    if (clearMode == 1)
        device->ClearScreen();
    else if (clearMode == 2)
        device->ClearScreenAndZBuffer();
    if (s_splash.phase < SPLASH_PHASE_FADE_IN)
        return true;
    // Nothing is drawn until the first picture is loaded.
    if (s_splash.kind == KIND_PICTURES && !s_pictures[0].IsLoaded())
        return true;
    // Only what this call set up is undone at the end.
    bool prepared = device->PrepareFor2DIfNotPrepared(true);
    bool began = device->BeginRenderingIfNotRendering();
    if (s_splash.kind == KIND_DESCRIBED)
        s_picture.Draw();
    else
    {
        if (s_splash.blend)
            device->EnableBlendingType(ENG_BLEND_ALPHA);
        // With a second texture, all four quadrants are drawn.
        int count = s_pictures[1].IsLoaded() ? 4 : 1;
        for (int i = 0; i < count; i++)
            if (s_pictures[i].IsLoaded())
                s_pictures[i].Draw();
        if (s_splash.blend)
            device->DisableBlending();
    }
    if (s_splash.fontFlag && s_splash.font && s_splash.font->IsCreated())
    {
        // The callback's text wins over the maker line, and a null text is skipped. The scale is
        // reset to 1 afterwards for the font's other users.
        const char *text = s_splash.textCallback ? s_splash.textCallback(s_splash.context) : MakerText();
        s_splash.font->SetScale(s_splash.textScaleX, s_splash.textScaleY);
        s_splash.font->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
        if (text)
            s_splash.font->DrawString(320.0f, 450.0f, 1, 1, text, 1);
        s_splash.font->SetScale(1.0f, 1.0f);
    }
    if (HasEffect())
    {
        device->PushTransformMatrix();
        device->SetTransformMatrix(&s_effectTransform);
        SplashEffectsRender(&s_effect, 0, 0, 0, 0, nullptr);
        device->PopTransformMatrix();
    }
    if (s_splash.textPictureState >= 1.0f && s_textPicture.IsLoaded() && s_splash.textPictureScale > 0.0f)
    {
        device->EnableBlendingType(ENG_BLEND_ALPHA);
        float w = s_splash.textBaseW * s_splash.textPictureScale, h = s_splash.textBaseH * s_splash.textPictureScale;
        s_textPicture.PositionRatioed(s_splash.textCentreX - w * 0.5f, s_splash.textCentreY - h * 0.5f, w, h);
        s_textPicture.DrawWithColour(1.0f, 1.0f, 1.0f, s_splash.textPictureAlpha);
        device->DisableBlending();
    }
    // Dimming by 1 − fade comes last, so it darkens everything drawn above. Example: fade 0.25
    // gives a dim of 0.75.
    EngDimScreen(1.0f - s_splash.fade);
    if (prepared)
        device->RestoreAfter2D();
    if (began)
        device->EndRendering();
    return true;
}

// ---- Effect --------------------------------------------------------------------------------------------

bool SplashEffectsSetupParameters(int budget, float scale, EngTexture *texture, _EngParticleSystemParms *parms)
{
    if (!parms)
    {
        DebugError("SplashEffectsSetupParameters", "No parameters");
        return false;
    }
    s_splash.effectBudget = budget;
    parms->texture = texture && texture->IsLoaded() ? texture : nullptr;
    parms->emissionMode = ENG_PARTICLES_CONTINUOUS;
    // budget / 100, but at least 1: a budget of 250 gives 2, and 50 gives 1.
    int count = budget / 100;
    parms->firstCount = count < 1 ? 1 : count;
    parms->laterCount = parms->firstCount;
    parms->emissionRate = 0;
    parms->minEmissionInterval = 0.014063f;
    parms->blendKind = 1;
    // A scale that is not above 0 keeps the base lifetime.
    float lifetime = scale > 0.0f ? 1.51335f * scale : 1.51335f;
    parms->lifetimeMin = lifetime;
    parms->lifetimeMax = lifetime;
    // The sparkle: small warm-white stars scattered over the picture, drifting and
    // turning, fading out over their life.
    parms->colourFlag = 1;
    parms->fadeIn = 0;
    parms->speedFactor = 1.0f;
    parms->startColour = {1.0f, 0.95f, 0.8f};
    parms->startColour2 = {0.8f, 0.9f, 1.0f};
    parms->endColour = {1.0f, 0.7f, 0.3f};
    parms->endColour2 = {0.6f, 0.7f, 1.0f};
    parms->randomStartColour = 1;
    parms->randomEndColour = 1;
    parms->startAlpha = 1.0f;
    parms->endAlpha = 0.0f;
    // The whole glow from 0.35 to 0.05, as the sprite fills its square.
    parms->startSize = 0.35f * EFFECT_SPRITE_FILL;
    parms->endSize = 0.05f * EFFECT_SPRITE_FILL;
    parms->spreadType = 0;
    parms->spreadFactor = 1.0f;
    parms->spreadMin = -1.9f;
    parms->spreadMax = 1.9f;
    parms->coneAngle = 180.0f;
    parms->speedRange.range = {0.2f, 0.8f, 1.0f, 5.0f, 0.0f, 0.0f};
    parms->spinRange.range = {0.0f, 0.0f, 0.0f, 0.0f, -3.0f, 3.0f};
    parms->keepDepth = 0;
    parms->twoSided = 1;
    return true;
}

char SplashEffectsCreate(char initialBurst, char allowRecreation, _EngParticleSystemParms *parms,
                         EngParticles *system)
{
    if (!system || !parms)
    {
        DebugError("SplashEffectsCreate", "No system pointer or no parameters");
        return 0;
    }
    // An existing system is destroyed and rebuilt only when recreation is allowed.
    if (system->IsCreated())
    {
        if (!allowRecreation)
        {
            DebugError("SplashEffectsCreate", "System already created");
            return 0;
        }
        system->Destroy(true);
    }
    int budget = s_splash.effectBudget;
    // 66 particles per 100 of budget, with 0 counting as 100. A budget of 150 gives 99; a budget
    // of 1 gives 0, raised to 1.
    int count = budget == 0 ? 66 : budget * 66 / 100;
    if (!system->Create(count < 1 ? 1 : count, parms, true))
        return 0;
    if (initialBurst)
    {
        // The burst advances the system by 0.1 s, and the clock continues from there.
        system->Update(0.1f, 1);
        s_splash.effectClock = 0.1f;
    }
    return 1;
}

char SplashEffectsRecreate(_EngParticleSystemParms *parms, EngParticles *system)
{
    return SplashEffectsCreate(1, 1, parms, system);
}

void SplashEffectsTick(_EngParticleSystemParms *parms, EngParticles *system)
{
    if (!system || !system->IsCreated())
    {
        DebugError("SplashEffectsTick", "No system");
        return;
    }
    s_splash.effectClock += EngFrameTiming.frameTime;
    // An Update returning 0 rebuilds the system, which also sets the clock back to 0.1.
    if (system->Update(s_splash.effectClock, 0) == 0)
        SplashEffectsRecreate(parms, system);
}

void SplashEffectsRender(EngParticles *system, char setMatrix, char prepare2D, char useGivenPosition, char useScale,
                         const _Vector3d *position)
{
    if (!system || !system->IsCreated())
    {
        DebugError("SplashEffectsRender", "No system");
        return;
    }
    EngDevice *device = EngMainDevice;
    // Prepared for 2D only when asked, and restored only if this call prepared it.
    bool prepared = prepare2D && device && device->PrepareFor2DIfNotPrepared(true);
    if (setMatrix && device)
    {
        // Without a given position, a fixed default position is used.
        _Vector3d at = useGivenPosition && position ? *position : _Vector3d{0.034246f, 0.0f, 0.0f};
        device->PushTransformMatrix();
        if (useScale)
            device->SetTransformMatrixToTranslationAndScale(at.x, at.y, at.z, 0.184211f, 0.065789f, 1.0f);
        else
            device->SetTransformMatrixToTranslation(at.x, at.y, at.z);
    }
    system->Render();
    if (setMatrix && device)
        device->PopTransformMatrix();
    if (prepared)
        device->RestoreAfter2D();
}
