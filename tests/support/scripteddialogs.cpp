/*
 * Implements the scripted dialog service. Every override builds an Entry through entry() and hands
 * it to record(), which appends it and runs the onShow callback; the override then answers from
 * the matching queue. Message boxes with only an Ok button answer Ok without touching the reply
 * queue. Other boxes dequeue their answer, falling back to No or an empty string when the test
 * queued nothing. Construction installs the object as the dialog service and destruction installs
 * null.
 */
#include "scripteddialogs.h"

ScriptedDialogs::ScriptedDialogs() {
    kelvane::DialogService::install(this);
}
ScriptedDialogs::~ScriptedDialogs() {
    kelvane::DialogService::install(nullptr);
}

QStringList ScriptedDialogs::texts() const {
    QStringList result;
    for (const Entry &entry : m_entries)
        result << entry.text;
    return result;
}

// Only the texts shown through timedMessage, skipping message, input and file boxes.
QStringList ScriptedDialogs::timedTexts() const {
    QStringList result;
    for (const Entry &entry : m_entries) {
        if (entry.kind == Kind::Timed)
            result << entry.text;
    }
    return result;
}

ScriptedDialogs::Entry ScriptedDialogs::entry(Kind kind, const QString &title, const QString &text,
                                              Icon icon, Buttons buttons, bool rightToLeft) {
    Entry made;
    made.kind = kind;
    made.title = title;
    made.text = text;
    made.icon = icon;
    made.buttons = buttons;
    made.rightToLeft = rightToLeft;
    return made;
}

// Appended before the callback runs, so onShow already finds the entry at the end of entries().
void ScriptedDialogs::record(const Entry &entry) {
    m_entries << entry;
    if (m_onShow)
        m_onShow(entry);
}

void ScriptedDialogs::timedMessage(QWidget *, const QString &text, int) {
    // A timed notice has no title argument, so a fixed title is recorded with its text; the delay
    // is ignored.
    record(entry(Kind::Timed, QStringLiteral("پيام"), text));
}

kelvane::DialogService::Reply ScriptedDialogs::message(QWidget *, const Message &message) {
    Entry shown = entry(Kind::Message, message.title, message.text, message.icon,
                        message.buttons, message.rightToLeft);
    shown.defaultButton = message.defaultButton;
    record(shown);
    // An Ok-only box has a single possible answer, so it never consumes a queued reply. For any
    // other buttons an empty queue answers No.
    if (message.buttons == Buttons::Ok)
        return Reply::Ok;
    return m_replies.isEmpty() ? Reply::No : m_replies.dequeue();
}

QString ScriptedDialogs::inputBox(QWidget *, const QString &prompt, const QString &title,
                                  const QString &) {
    record(entry(Kind::Input, title, prompt));
    // An empty queue answers with an empty QString; the default text passed in is never returned.
    return m_inputs.isEmpty() ? QString() : m_inputs.dequeue();
}

QString ScriptedDialogs::fileDialog(Kind kind, const QString &caption, const QString &location,
                                    const QString &filter) {
    // The caption fills both title and text, so texts() lists a file dialog by its caption.
    Entry shown = entry(kind, caption, caption);
    shown.location = location;
    shown.filter = filter;
    record(shown);
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

QString ScriptedDialogs::openFileName(QWidget *, const QString &caption, const QString &folder,
                                      const QString &filter) {
    return fileDialog(Kind::OpenFile, caption, folder, filter);
}

QString ScriptedDialogs::saveFileName(QWidget *, const QString &caption, const QString &proposal,
                                      const QString &filter) {
    return fileDialog(Kind::SaveFile, caption, proposal, filter);
}
