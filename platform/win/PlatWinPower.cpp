// The session's sleep notices as window messages: the login manager announces on the
// system bus that the machine is about to sleep and that it woke up (logind's
// PrepareForSleep signal, true then false); each notice becomes PLAT_WM_POWERBROADCAST
// for the main window. GDBus reads the bus on its own thread and hands the signal to a
// main context of ours, which the message pump runs without waiting.
//
// The login manager sleeps at once unless someone holds back the sleep: while listening
// we hold its delay lock (a descriptor it hands out; closing it lets go), so the window
// procedure handles the suspend message before the machine sleeps. The lock is let go
// once that message was handled and taken again once the wake-up message was.
//
// GIO (with GObject and GLib) is opened when the notices start, after the window is up,
// not with the program: its loading would count in every start's time to the window.
#include <gio/gio.h>

#include <unistd.h>

#include <cstdio>
#include <iterator>

#include "PlatClock.h"
#include "PlatRuntime.h"
#include "PlatWinInternal.h"

// ---- The library ---------------------------------------------------------------------

// The calls made here, by their own names; GIO's library reaches GObject's and GLib's.
#define PLAT_GIO_CALLS                                                                                             \
    PLAT_GIO_CALL(g_dbus_address_get_for_bus_sync) PLAT_GIO_CALL(g_dbus_connection_new_for_address_sync)          \
    PLAT_GIO_CALL(g_dbus_connection_signal_subscribe) PLAT_GIO_CALL(g_dbus_connection_signal_unsubscribe)         \
    PLAT_GIO_CALL(g_dbus_connection_call_sync) PLAT_GIO_CALL(g_dbus_connection_close_sync)                        \
    PLAT_GIO_CALL(g_main_context_new) PLAT_GIO_CALL(g_main_context_unref)                                         \
    PLAT_GIO_CALL(g_main_context_push_thread_default) PLAT_GIO_CALL(g_main_context_pop_thread_default)            \
    PLAT_GIO_CALL(g_main_context_iteration) PLAT_GIO_CALL(g_variant_is_of_type) PLAT_GIO_CALL(g_variant_get)     \
    PLAT_GIO_CALL(g_variant_unref) PLAT_GIO_CALL(g_object_unref) PLAT_GIO_CALL(g_clear_error) PLAT_GIO_CALL(g_free)  \
    PLAT_GIO_CALL(g_dbus_connection_call_with_unix_fd_list)                                                        \
    PLAT_GIO_CALL(g_dbus_connection_call_with_unix_fd_list_finish) PLAT_GIO_CALL(g_unix_fd_list_get)              \
    PLAT_GIO_CALL(g_variant_new) PLAT_GIO_CALL(g_cancellable_new) PLAT_GIO_CALL(g_cancellable_cancel)

static struct
{
    bool tried;
    bool loaded;
    char failure[256];
#define PLAT_GIO_CALL(name) decltype(&::name) name;
    PLAT_GIO_CALLS
#undef PLAT_GIO_CALL
} s_gio = {};

// Opens the library and takes its calls, once; false (and the reason kept) when it or one
// of the calls is missing.
static bool PlatWinLoadGio()
{
    if (s_gio.tried)
        return s_gio.loaded;
    s_gio.tried = true;
    static const char *const names[] = {
#define PLAT_GIO_CALL(name) #name,
        PLAT_GIO_CALLS
#undef PLAT_GIO_CALL
    };
    void *calls[std::size(names)];
    if (!PlatRuntimeLoadCalls("libgio-2.0.so.0", "", names, calls, std::size(names), s_gio.failure,
                              sizeof(s_gio.failure)))
        return false;
    size_t at = 0;
#define PLAT_GIO_CALL(name) s_gio.name = (decltype(s_gio.name))calls[at++];
    PLAT_GIO_CALLS
#undef PLAT_GIO_CALL
    s_gio.loaded = true;
    return true;
}

// ---- The login manager -------------------------------------------------------------------

static const char *const LOGIN_MANAGER_NAME = "org.freedesktop.login1";
static const char *const LOGIN_MANAGER_PATH = "/org/freedesktop/login1";
static const char *const LOGIN_MANAGER_INTERFACE = "org.freedesktop.login1.Manager";

static struct
{
    bool listening;
    GMainContext *context; // where the signal is handed to us
    GDBusConnection *bus;
    guint subscription;
    int sleepLock;         // the login manager's delay lock; -1 while none is held
    bool lockWanted;       // awake: a lock is to be held
    GCancellable *asking;  // the request for a lock under way; NULL when none is
} s_power = {false, nullptr, nullptr, 0, -1, false, nullptr};

// ---- The delay lock ---------------------------------------------------------------------

static void PlatWinLetGoOfSleepLock()
{
    if (s_power.sleepLock >= 0)
        close(s_power.sleepLock);
    s_power.sleepLock = -1;
}

// The login manager's answer to a request for a lock, run by the pump. A lock that
// arrives when none is wanted any more (the machine is going to sleep) is let go at once.
// Without one (no login manager on the bus, or it refused) sleep simply is not held back.
static void PlatWinSleepLockCB(GObject *source, GAsyncResult *result, gpointer user)
{
    GUnixFDList *descriptors = nullptr;
    GError *error = nullptr;
    GVariant *reply = s_gio.g_dbus_connection_call_with_unix_fd_list_finish((GDBusConnection *)source,
                                                                             &descriptors, result, &error);
    s_gio.g_clear_error(&error);
    s_gio.g_object_unref(s_power.asking);
    s_power.asking = nullptr;
    int lock = -1;
    if (reply && descriptors && s_gio.g_variant_is_of_type(reply, (const GVariantType *)"(h)"))
    {
        gint32 index = -1;
        s_gio.g_variant_get(reply, "(h)", &index);
        // A copy of our own, closed on exec: the list closes its descriptors with it.
        lock = s_gio.g_unix_fd_list_get(descriptors, index, &error);
        s_gio.g_clear_error(&error);
    }
    if (reply)
        s_gio.g_variant_unref(reply);
    if (descriptors)
        s_gio.g_object_unref(descriptors);
    if (lock < 0)
        return;
    if (s_power.lockWanted && s_power.sleepLock < 0)
        s_power.sleepLock = lock;
    else
        close(lock);
}

// Asks the login manager for a delay lock when one is wanted and neither held nor asked
// for; the answer comes through the pump.
static void PlatWinAskForSleepLock()
{
    if (!s_power.listening || !s_power.lockWanted || s_power.sleepLock >= 0 || s_power.asking)
        return;
    PlatWindow *window = PlatWinFirstWindow();
    const char *who = window && window->sdl ? SDL_GetWindowTitle(window->sdl) : "";
    s_power.asking = s_gio.g_cancellable_new();
    // The answer is handed to the context that is the thread's own when asking.
    s_gio.g_main_context_push_thread_default(s_power.context);
    s_gio.g_dbus_connection_call_with_unix_fd_list(
        s_power.bus, LOGIN_MANAGER_NAME, LOGIN_MANAGER_PATH, LOGIN_MANAGER_INTERFACE, "Inhibit",
        s_gio.g_variant_new("(ssss)", "sleep", who ? who : "",
                            "Letting go of the graphics objects before sleep", "delay"),
        (const GVariantType *)"(h)", G_DBUS_CALL_FLAGS_NONE, 25000, nullptr, s_power.asking, PlatWinSleepLockCB,
        nullptr);
    s_gio.g_main_context_pop_thread_default(s_power.context);
}

void PlatWinPowerMessageHandled(int32_t power)
{
    if (!s_power.listening)
        return;
    if (power == PLAT_POWER_SUSPEND)
    {
        // The program is ready for the sleep.
        s_power.lockWanted = false;
        PlatWinLetGoOfSleepLock();
    }
    else if (power == PLAT_POWER_RESUME)
    {
        s_power.lockWanted = true;
        PlatWinAskForSleepLock();
    }
}

// ---- The notices ---------------------------------------------------------------------

static void PlatWinPrepareForSleepCB(GDBusConnection *bus, const gchar *sender, const gchar *path,
                                     const gchar *interface, const gchar *signal, GVariant *parameters,
                                     gpointer user)
{
    if (!s_gio.g_variant_is_of_type(parameters, (const GVariantType *)"(b)"))
        return;
    gboolean sleeping = FALSE;
    s_gio.g_variant_get(parameters, "(b)", &sleeping);
    // Only the pump runs this context, and it runs it only while a window is there.
    PlatWindow *window = PlatWinFirstWindow();
    if (window)
        PlatWinQueueMessage(window, PLAT_WM_POWERBROADCAST, sleeping ? PLAT_POWER_SUSPEND : PLAT_POWER_RESUME);
}

bool PlatWinStartPowerNotices()
{
    if (s_power.listening)
        return true;
    if (!PlatWinLoadGio())
    {
        PlatWinSetError("No system bus: %s", s_gio.failure);
        return false;
    }
    GError *error = nullptr;
    // The system bus of the session, or the one DBUS_SYSTEM_BUS_ADDRESS names. A private
    // connection: the shared one would end the program when the bus goes away.
    gchar *address = s_gio.g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    GDBusConnection *bus = nullptr;
    if (address)
        bus = s_gio.g_dbus_connection_new_for_address_sync(
            address,
            (GDBusConnectionFlags)(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
    s_gio.g_free(address);
    if (!bus)
    {
        PlatWinSetError("No system bus: %s", error ? error->message : "unknown reason");
        s_gio.g_clear_error(&error);
        return false;
    }
    GMainContext *context = s_gio.g_main_context_new();
    s_gio.g_main_context_push_thread_default(context);
    // Only the login manager may announce sleep: the bus routes the signal of the name's
    // owner alone.
    guint subscription = s_gio.g_dbus_connection_signal_subscribe(
        bus, LOGIN_MANAGER_NAME, LOGIN_MANAGER_INTERFACE, "PrepareForSleep", LOGIN_MANAGER_PATH, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, PlatWinPrepareForSleepCB, nullptr, nullptr);
    s_gio.g_main_context_pop_thread_default(context);
    // The bus takes requests in order: once it answered this one, it applies the match
    // rule of the subscription to every signal after it.
    GVariant *reply = s_gio.g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "GetId", nullptr, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (!reply)
    {
        PlatWinSetError("The system bus does not answer: %s", error ? error->message : "unknown reason");
        s_gio.g_clear_error(&error);
        s_gio.g_dbus_connection_signal_unsubscribe(bus, subscription);
        s_gio.g_object_unref(bus);
        s_gio.g_main_context_unref(context);
        return false;
    }
    s_gio.g_variant_unref(reply);
    s_power = {true, context, bus, subscription, -1, true, nullptr};
    PlatWinAskForSleepLock();
    return true;
}

void PlatWinStopPowerNotices()
{
    if (!s_power.listening)
        return;
    s_power.lockWanted = false;
    PlatWinLetGoOfSleepLock();
    // A request under way ends at once when cancelled; its answer is taken so that
    // nothing of it is left behind with the context. (The bound is only against a bus
    // library that never answers.)
    if (s_power.asking)
        s_gio.g_cancellable_cancel(s_power.asking);
    for (int round = 0; s_power.asking && round < 1000; round++)
        if (!s_gio.g_main_context_iteration(s_power.context, FALSE))
            PlatClockSleep(1);
    s_gio.g_dbus_connection_signal_unsubscribe(s_power.bus, s_power.subscription);
    s_gio.g_dbus_connection_close_sync(s_power.bus, nullptr, nullptr);
    s_gio.g_object_unref(s_power.bus);
    // Notices handed over but not yet taken go with the context, undelivered.
    s_gio.g_main_context_unref(s_power.context);
    s_power = {false, nullptr, nullptr, 0, -1, false, nullptr};
}

void PlatWinTakePowerNotices()
{
    if (!s_power.listening || !PlatWinFirstWindow())
        return;
    // Runs whatever GDBus handed over, without waiting.
    while (s_gio.g_main_context_iteration(s_power.context, FALSE))
    {
    }
}
