// The puzzle upload screen: the form, the terms question, and the blocking send through
// the online part's encoder and URL read.
#include "SendPuzzle.h"

#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngGlobals.h"
#include "EngInternet.h"
#include "EngMemory.h"
#include "EngMisc.h"
#include "EngProgram.h"
#include "EngWindow.h"
#include "GameState.h"
#include "Platform.h"
#include "Puzzles.h"
#include "ScoresMain.h"
#include "SendPuzzleEncode.h"
#include "User.h"

namespace
{

// Shortest gap between two accepted sends. ControlCB measures it on the engine clock from
// lastSentTime: a send taken at 100 s blocks a new one until 160 s.
const double kWaitAfterSendSeconds = 60.0;
// Passed as the last argument of EngInternetReadURL in SendCurrentPuzzle.
const int32_t kReadTimeoutSeconds = 10;
// The status line is drawn for this many frames before the read, because the read blocks and the
// screen would not redraw during it.
const int kStatusFrames = 4;
// These lengths go to TextEditSetLength. Name and email stay one below the 50-byte buffers in
// SendPuzzleState that they are copied back into.
const int kNameLength = 49;
const int kEmailLength = 49;
const int kNoteLength = 63;

// Shown by PopupYesNo before every send. Only the answer with value 1 reaches TermsAnsweredCB's
// send.
const char kTermsTitle[] = "DO YOU ACCEPT THE FOLLOWING ?";
const char kTerms[] = "BY SENDING YOU PUZZLE TO FERNBROOKS, YOU ALLOW FERNBROOKS TO MODIFY YOUR PUZZLE IN ANY WAY "
                      "THEY MAY SEEM FIT, AND GIVE FERNBROOKS FULL RIGHTS TO INCLUDE YOUR PUZZLE IN ANY FUTURE "
                      "VERSIONS OF PLINX!";
// Used both when no connection is found and when the URL read fails.
const char kNoConnection[] =
    "NO INTERNET CONNECTION FOUND.\n\nEXIT THE GAME AND CONNECT TO THE INTERNET, THEN TRY AGAIN.";

// Each field sits at x 272.5 and each label at x 87.5, 175 wide. A label therefore ends at 262.5,
// 10 units left of its field, on the same row y.
#define FIELD(id, y) {id, MWIN_BUTTON_TEXT_EDIT, "Box", "unset", 272.5f, y, 280, 32, 1, 0.9f, 0.3f, 0.8f, 1, 1, 1}
#define LABEL(id, text, y) \
    {id, MWIN_BUTTON_PUSH, MWIN_TEXBUT_NONE, text, 87.5f, y, 175, 32, 0.9f, 1, 1, 0.8f, 1, 1, 2}

// The entries fill s_screen.widgets in this order, and the code reads them back by the
// SEND_PUZZLE_* indices.
const _MWinBuildWidget kNormal[SEND_PUZZLE_NUM_WIDGETS] = {
    {"OptionalBox", MWIN_BUTTON_PUSH, "Back2", "", 68.57f, 100.93f, 502.85f, 176.07f, 0.8f, 0.8f, 0.8f, 1, 1, 1, 1},
    FIELD("Name", 155),
    LABEL("NameText", "YOUR NAME:", 155),
    FIELD("Email", 192),
    LABEL("Email1Text", "YOUR EMAIL:", 192),
    FIELD("Note", 229),
    LABEL("NoteText", "NOTE ABOUT THIS PUZZLE:", 229),
    {"Send", MWIN_BUTTON_PUSH, "Main", "SEND", 253.45f, 299, 133.1f, 51.93f, 1, 1, 1, 0.75f, 1.3f, 1.42f, 1},
    {"Back", MWIN_BUTTON_PUSH, "Main", "BACK", 510, 430, 130, 45, 1, 1, 1, 0.75f, 1.3f, 1.42f, 1},
    {"Status", MWIN_BUTTON_PUSH, MWIN_TEXBUT_NONE, "STATUS", 14, 386, 613, 32, 1, 0.5f, 0.5f, 1, 1, 1, 1},
    {"OptionalText", MWIN_BUTTON_PUSH, MWIN_TEXBUT_NONE, "OPTIONAL INFO", 68.57f, 112, 502.85f, 22, 1, 1, 1, 0.75f,
     1.3f, 1.42f, 1},
};

#undef FIELD
#undef LABEL

// The built screen's objects. They are null until AddCollectionToDesktop has run and again after
// ClearButtonPointers.
struct SendPuzzleScreen
{
    MWinCollection *collection;
    MWinWindow *window;
    MWinButton *widgets[SEND_PUZZLE_NUM_WIDGETS];
};
SendPuzzleScreen s_screen = {};

// What outlives the screen: the remembered texts and the last send that was taken.
struct SendPuzzleState
{
    // Remembered between visits: written back on Back and used to refill the fields in StartingCB.
    char name[50];
    char email[50];
    // Set only when the reply says the puzzle was sent. The send-gap check only applies while it
    // is above 0.
    double lastSentTime; // engine seconds; 0 none
};
SendPuzzleState s_send = {};

// No bounds check here; callers pass SEND_PUZZLE_* constants. Gives null while the screen is not
// built.
MWinButton *W(int widget)
{
    return s_screen.widgets[widget];
}

// A missing widget reads as "", so the request texts are never null.
const char *FieldText(int widget)
{
    return W(widget) ? W(widget)->TextEditGetTextOrEmpty() : "";
}

// With no MWin the message is dropped. A null or empty title gives an untitled popup.
void Popup(MWin *mwin, const char *title, const char *text)
{
    if (!mwin)
        return;
    if (title && title[0])
        mwin->PopupMessage(title, text);
    else
        mwin->PopupMessageText(text);
}

// Does nothing when there is no main program or main window.
void ShowCursor(bool show)
{
    if (!eng_main_program)
        return;
    if (EngWindow *window = eng_main_program->GetMainWindow())
        show ? window->ShowMouseCursor() : window->HideMouseCursor();
}

// The cursor is hidden and input is refused for the whole blocking send. Every path of
// SendCurrentPuzzle returns, so both are always turned back on afterwards.
void TermsAnsweredCB(MWin *mwin, char value, void *)
{
    if (value != 1 || !mwin)
        return;
    ShowCursor(false);
    mwin->AllowInput(false);
    SendCurrentPuzzle(mwin);
    mwin->AllowInput(true);
    ShowCursor(true);
}

// Reads the whole puzzle file into `text`; a popup says what went wrong.
bool ReadPuzzleFile(MWin *mwin, char *text, uint32_t size)
{
    // The name comes from PuzzlesSetFilename, so SendCurrentPuzzle must set it before this is
    // called.
    const char *fileName = PuzzlesGetFilename();
    EngFile file;
    if (!fileName || !file.OpenForReading(fileName, false, true))
    {
        Popup(mwin, nullptr, "PROBLEM OPENING PUZZLE FILE");
        return false;
    }
    uint32_t length = file.GetSize();
    // One byte is kept for the terminator: with size 100, a file of 99 bytes passes and one of 100
    // is refused.
    if (length >= size)
    {
        file.Close();
        DebugError("SendCurrentPuzzle", "Puzzle file of %u bytes", length);
        Popup(mwin, nullptr, "PUZZLE FILE TOO BIG");
        return false;
    }
    // An empty file skips Read and yields an empty string.
    bool ok = length == 0 || file.Read(text, length, true);
    file.Close();
    if (!ok)
    {
        Popup(mwin, nullptr, "PROBLEM READING PUZZLE FILE");
        return false;
    }
    text[length] = 0;
    return true;
}

} // namespace

// The checked accessor for other code: out-of-range indices give null.
MWinButton *SendPuzzleGetWidget(int widget)
{
    return widget >= 0 && widget < SEND_PUZZLE_NUM_WIDGETS ? s_screen.widgets[widget] : nullptr;
}

// Forgets the remembered name and email, and the last send, so the waiting gap no longer applies.
void SendPuzzleReset()
{
    s_send = {};
}

void SendCurrentPuzzle(MWin *mwin)
{
    const _Puzzle &puzzle = GameState.puzzle;
    // Only the player's own puzzles are sent.
    if (puzzle.type != GAME_TYPE_MY_PUZZLES)
    {
        Popup(mwin, nullptr, "INTERNAL ERROR [PO1]");
        return;
    }
    if (!PuzzlesSetFilename(puzzle.type, puzzle.name, 0))
    {
        Popup(mwin, nullptr, "PROBLEM IN PUZZLE");
        return;
    }
    char puzzleText[SEND_PUZZLE_FILE_SIZE];
    if (!ReadPuzzleFile(mwin, puzzleText, sizeof(puzzleText)))
        return;
    // The order of the initialiser follows the fields of _SendPuzzleTexts.
    _SendPuzzleTexts texts = {puzzle.type, PlatformGetCurrentPlatform(), puzzle.name, FieldText(SEND_PUZZLE_NAME),
                              FieldText(SEND_PUZZLE_EMAIL), puzzleText, FieldText(SEND_PUZZLE_NOTE)};
    char request[SEND_PUZZLE_REQUEST_SIZE];
    // The request is built before the connection test, so format problems are reported even when
    // offline.
    _SendPuzzleBuildResult built = SendPuzzleBuildRequest(OnlineGetBaseAddress(), &texts, request, sizeof(request));
    if (built != SEND_PUZZLE_BUILD_OK)
    {
        Popup(mwin, "ERROR", SendPuzzleGetBuildMessage(built));
        return;
    }
    if (!EngInternetIsConnected())
    {
        Popup(mwin, nullptr, kNoConnection);
        return;
    }
    if (MWinButton *status = W(SEND_PUZZLE_STATUS))
    {
        status->SetText("CONNECTING TO THE FERNBROOKS WEBSITE ...");
        status->Show();
        // Stops early if the main program goes away between frames.
        for (int frame = 0; frame < kStatusFrames && eng_main_program; frame++)
            EngMiscRenderFrameNow(true, false, false);
        status->Hide();
    }
    char reply[SEND_PUZZLE_REPLY_SIZE];
    uint32_t count = 0;
    // One byte of the reply buffer is held back from the read.
    if (!EngInternetReadURL(request, reply, sizeof(reply) - 1, &count, nullptr, 0, nullptr, kReadTimeoutSeconds))
    {
        Popup(mwin, nullptr, kNoConnection);
        return;
    }
    _SendPuzzleOutcome outcome;
    SendPuzzleReadReply(reply, count, &outcome);
    // A failed or refused send does not start the wait, so the player can try again at once.
    if (outcome.sent)
        s_send.lastSentTime = EngMiscGetClock_PC();
    Popup(mwin, outcome.title, outcome.text);
}

// ---- Layout ---------------------------------------------------------------------------------------

SendPuzzleCollectionController::SendPuzzleCollectionController()
{
    ClearButtonPointers();
}

void SendPuzzleCollectionController::ClearButtonPointers()
{
    s_screen = {};
}

MWinCollection *SendPuzzleCollectionController::AddCollectionToDesktop(MWin *mwin, MWinDesktop *desktop)
{
    // Builds the collection, window and widgets in one call and fills s_screen.widgets and
    // s_screen.window. When the build fails, the collection is null.
    s_screen.collection = MWinBuildScreen(mwin, desktop, "SendPuzzle", kNormal, SEND_PUZZLE_NUM_WIDGETS,
                                          s_screen.widgets, &s_screen.window, this);
    return s_screen.collection;
}

// ---- Behaviour --------------------------------------------------------------------------------------

SendPuzzleCC::SendPuzzleCC(MWinScreens *screens)
{
    ClearButtonPointers();
    SetScreensVar(screens);
}

void SendPuzzleCC::StartingCB(void *data)
{
    // The player's name is used only while nothing is remembered. A name edited and kept via Back
    // wins on later visits.
    if (!s_send.name[0])
    {
        UserClass *user = GameGetUser();
        const _UserInfo *info = user && user->IsLoaded() ? user->GetInfo(0) : nullptr;
        if (info)
            EngSafeStrcpy(s_send.name, info->name, sizeof(s_send.name));
    }
    if (MWinButton *name = W(SEND_PUZZLE_NAME))
    {
        name->TextEditSetLength(kNameLength);
        name->TextEditSetText(s_send.name);
    }
    if (MWinButton *email = W(SEND_PUZZLE_EMAIL))
    {
        email->TextEditSetLength(kEmailLength);
        email->TextEditSetText(s_send.email);
    }
    if (MWinButton *note = W(SEND_PUZZLE_NOTE))
    {
        note->TextEditSetLength(kNoteLength);
        // Unlike name and email, the note starts empty on every visit.
        note->TextEditSetText("");
    }
    if (W(SEND_PUZZLE_STATUS))
        W(SEND_PUZZLE_STATUS)->Hide();
    // The escape key acts as Back, which also keeps the typed name and email.
    if (W(SEND_PUZZLE_BACK))
        W(SEND_PUZZLE_BACK)->SetEscapeButtonForParentWindow();
}

bool SendPuzzleCC::ControlCB(MWinButton *button, _MWinButtonCallbackInfo *info)
{
    if (!button)
        return false;
    MWinScreens *screens = GetScreens();
    MWin *mwin = screens ? screens->GetMWin() : nullptr;
    if (button == W(SEND_PUZZLE_BACK))
    {
        // Name and email are kept only on Back; pressing Send does not store them.
        EngSafeStrcpy(s_send.name, FieldText(SEND_PUZZLE_NAME), sizeof(s_send.name));
        EngSafeStrcpy(s_send.email, FieldText(SEND_PUZZLE_EMAIL), sizeof(s_send.email));
        if (screens)
            screens->GoBack();
        return true;
    }
    if (button == W(SEND_PUZZLE_SEND))
    {
        // Example: a send accepted at 100 s and a press at 130 s gives 30 < 60, so the wait
        // message is shown and no question is asked.
        if (s_send.lastSentTime > 0 && EngMiscGetClock_PC() - s_send.lastSentTime < kWaitAfterSendSeconds)
        {
            Popup(mwin, nullptr, "PLEASE WAIT SOME TIME BEFORE SENDING ANOTHER PUZZLE");
            return true;
        }
        // The send itself runs later, in TermsAnsweredCB, once the player answers yes.
        if (mwin)
            mwin->PopupYesNo(kTermsTitle, kTerms, TermsAnsweredCB, nullptr);
        return true;
    }
    return false;
}
