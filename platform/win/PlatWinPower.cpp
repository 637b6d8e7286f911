// The session's sleep notices as window messages: the login manager announces on the
// system bus that the machine is about to sleep and that it woke up (logind's
// PrepareForSleep signal, true then false); each notice becomes PLAT_WM_POWERBROADCAST
// for the main window. GDBus reads the bus on its own thread and hands the signal to a
// main context of ours, which the message pump runs without waiting.
#include <gio/gio.h>

#include "PlatWinInternal.h"

static const char *const LOGIN_MANAGER_NAME = "org.freedesktop.login1";
static const char *const LOGIN_MANAGER_PATH = "/org/freedesktop/login1";
static const char *const LOGIN_MANAGER_INTERFACE = "org.freedesktop.login1.Manager";

static struct
{
    bool listening;
    GMainContext *context; // where the signal is handed to us
    GDBusConnection *bus;
    guint subscription;
} s_power = {false, nullptr, nullptr, 0};

static void PlatWinPrepareForSleepCB(GDBusConnection *bus, const gchar *sender, const gchar *path,
                                     const gchar *interface, const gchar *signal, GVariant *parameters,
                                     gpointer user)
{
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)")))
        return;
    gboolean sleeping = FALSE;
    g_variant_get(parameters, "(b)", &sleeping);
    // Only the pump runs this context, and it runs it only while a window is there.
    PlatWindow *window = PlatWinFirstWindow();
    if (window)
        PlatWinQueueMessage(window, PLAT_WM_POWERBROADCAST, sleeping ? PLAT_POWER_SUSPEND : PLAT_POWER_RESUME);
}

bool PlatWinStartPowerNotices()
{
    if (s_power.listening)
        return true;
    GError *error = nullptr;
    // The system bus of the session, or the one DBUS_SYSTEM_BUS_ADDRESS names. A private
    // connection: the shared one would end the program when the bus goes away.
    gchar *address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    GDBusConnection *bus = nullptr;
    if (address)
        bus = g_dbus_connection_new_for_address_sync(
            address,
            (GDBusConnectionFlags)(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
    g_free(address);
    if (!bus)
    {
        PlatWinSetError("No system bus: %s", error ? error->message : "unknown reason");
        g_clear_error(&error);
        return false;
    }
    GMainContext *context = g_main_context_new();
    g_main_context_push_thread_default(context);
    // Only the login manager may announce sleep: the bus routes the signal of the name's
    // owner alone.
    guint subscription = g_dbus_connection_signal_subscribe(
        bus, LOGIN_MANAGER_NAME, LOGIN_MANAGER_INTERFACE, "PrepareForSleep", LOGIN_MANAGER_PATH, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, PlatWinPrepareForSleepCB, nullptr, nullptr);
    g_main_context_pop_thread_default(context);
    // The bus takes requests in order: once it answered this one, it applies the match
    // rule of the subscription to every signal after it.
    GVariant *reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "GetId", nullptr, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (!reply)
    {
        PlatWinSetError("The system bus does not answer: %s", error ? error->message : "unknown reason");
        g_clear_error(&error);
        g_dbus_connection_signal_unsubscribe(bus, subscription);
        g_object_unref(bus);
        g_main_context_unref(context);
        return false;
    }
    g_variant_unref(reply);
    s_power = {true, context, bus, subscription};
    return true;
}

void PlatWinStopPowerNotices()
{
    if (!s_power.listening)
        return;
    g_dbus_connection_signal_unsubscribe(s_power.bus, s_power.subscription);
    g_dbus_connection_close_sync(s_power.bus, nullptr, nullptr);
    g_object_unref(s_power.bus);
    // Notices handed over but not yet taken go with the context, undelivered.
    g_main_context_unref(s_power.context);
    s_power = {false, nullptr, nullptr, 0};
}

void PlatWinTakePowerNotices()
{
    if (!s_power.listening || !PlatWinFirstWindow())
        return;
    // Runs whatever GDBus handed over, without waiting.
    while (g_main_context_iteration(s_power.context, FALSE))
    {
    }
}
