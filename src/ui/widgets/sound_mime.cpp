/*
 * Packs dragged sounds into one QMimeData entry and reads them back: a format number, a count,
 * then each sound's kind and bytes, all written with QDataStream. Reading is all or nothing. Two
 * mappings tell which librarian and which program family accept a kind.
 */
#include "ui/widgets/sound_mime.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace brenmar {

namespace {

constexpr quint32 kFormat = 1;

}  // namespace

// The result is allocated with new and handed to the caller.
QMimeData* SoundMimeData(const std::vector<DraggedSound>& sounds) {
  QByteArray payload;
  QDataStream out(&payload, QIODevice::WriteOnly);
  out << kFormat << static_cast<quint32>(sounds.size());
  for (const DraggedSound& sound : sounds) {
    out << static_cast<qint32>(sound.kind)
        << QByteArray(reinterpret_cast<const char*>(sound.bytes.data()), static_cast<qsizetype>(sound.bytes.size()));
  }
  auto* mime = new QMimeData;
  mime->setData(kSoundMimeType, payload);
  return mime;
}

std::vector<DraggedSound> SoundsOfMime(const QMimeData* mime) {
  if (!mime || !mime->hasFormat(kSoundMimeType)) return {};
  QDataStream in(mime->data(kSoundMimeType));
  quint32 format = 0;
  quint32 count = 0;
  in >> format >> count;
  if (in.status() != QDataStream::Ok || format != kFormat) return {};
  std::vector<DraggedSound> sounds;
  // The count is not trusted: reading past the end sets the stream status, so a short payload
  // fails at its first missing record.
  for (quint32 i = 0; i < count; ++i) {
    qint32 kind = -1;
    QByteArray bytes;
    in >> kind >> bytes;
    if (in.status() != QDataStream::Ok || kind < 0 || kind > static_cast<qint32>(SoundKind::Mfx)) return {};
    DraggedSound sound;
    sound.kind = static_cast<SoundKind>(kind);
    // Each record must have exactly the length of its kind; one bad record discards the whole
    // drop.
    if (static_cast<std::size_t>(bytes.size()) != SoundLength(sound.kind)) return {};
    sound.bytes.assign(bytes.begin(), bytes.end());
    sounds.push_back(std::move(sound));
  }
  return sounds;
}

std::optional<LibraryKind> LibraryKindOf(SoundKind kind) {
  switch (kind) {
    case SoundKind::Patch: return LibraryKind::Patch;
    case SoundKind::RhythmTone: return LibraryKind::RhythmTone;
    case SoundKind::Mfx: return LibraryKind::Mfx;
    // Whole programs have no librarian.
    case SoundKind::Performance:
    case SoundKind::RhythmSet: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<ProgramFamily> ProgramFamilyOf(SoundKind kind) {
  switch (kind) {
    case SoundKind::Performance: return ProgramFamily::Performance;
    case SoundKind::Patch: return ProgramFamily::Patch;
    case SoundKind::RhythmSet: return ProgramFamily::Rhythm;
    // A rhythm tone and an MFX are not whole programs.
    case SoundKind::RhythmTone:
    case SoundKind::Mfx: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace brenmar
