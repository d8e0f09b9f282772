#pragma once
// The catalogue's section notes as the windows read and write them: a BLOB deciphered in place
// through a stream with the note key, its text taken as lines, and back.

#include <QByteArray>
#include <QString>

// The password of the note cipher for this run, taken from the start-up window.
extern QString NoteKey;

namespace cipher {

// The text of a stored note, its lines joined by "\n"; a line end after the last line makes no
// empty line of its own. An empty BLOB is an empty text.
QString LoadNote(const QByteArray& stored, const QString& key);
// The BLOB of a note text: its lines joined by CR LF, enciphered in place.
QByteArray StoreNote(const QString& text, const QString& key);

} // namespace cipher
