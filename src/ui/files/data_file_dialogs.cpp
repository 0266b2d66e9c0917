/*
 * Turns a chosen file kind into a load or save of the session's data. DataFileDialog shows eight
 * boxes with only one ticked at a time, and on OK hands the ticked box's kind to DataFileService.
 * The service builds a file-dialog request (title, the kind's filter plus a SysEx choice,
 * extension, the kind's last path) and pauses input while the chooser is open. It then loads or
 * writes the file and reports the outcome on the status line. A path is remembered for its kind
 * only after it loaded or saved; Load also works without a dialog and calls onFileUsed when it
 * succeeds.
 */
#include "ui/files/data_file_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/editing/session_files.h"
#include "core/files/syx_files.h"
#include "ui/files/file_names.h"
#include "ui/widgets/message_box.h"

namespace brenmar {

namespace {

// Indexed by box number, in step with kBoxCaptions and boxes_; KindOfBox and SelectedKind read it,
// and the frames in the constructor depend on this order (0-1 whole images, 2-4 user banks, 5-7
// single sounds).
constexpr std::array<FileKindId, 8> kBoxKinds{
    FileKindId::UserData,          FileKindId::Buffer,      FileKindId::PerformanceBank, FileKindId::PatchBank,
    FileKindId::RhythmBank,        FileKindId::SinglePerformance, FileKindId::SinglePatch, FileKindId::SingleRhythm,
};

constexpr std::array<const char*, 8> kBoxCaptions{
    "All XV User Banks Data", "XV Buffer Data",     "Performance User Bank", "Patch User Bank",
    "Rhythm User Bank",       "Single Performance", "Single Patch",          "Single Rhythm",
};

}  // namespace

// Keeps the text before the first '|': "Single Patch (*.xvt)|*.xvt|" gives "Single Patch (*.xvt)";
// a filter with no '|' comes back whole.
QString QtFilterFrom(const std::string& filter) {
  const QString text = QString::fromStdString(filter);
  return text.section('|', 0, 0);
}

// The chooser keeps parent as a pointer, so it is meant to run only while that widget exists; it
// returns an empty string on cancel, which the callers of Choose treat as "do nothing".
FileChooser StandardFileChooser(QWidget* parent) {
  return [parent](const FileDialogRequest& request) {
    QFileDialog dialog(parent, request.title, request.startPath, request.filter);
    dialog.setDefaultSuffix(request.extension);
    // A name typed without extension gets the one of the filter chosen.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, request](const QString& filter) {
      // Picking the SysEx filter makes a bare name end in .syx; picking the kind's own filter
      // again goes back to its extension, e.g. "xvt".
      dialog.setDefaultSuffix(filter.contains("*.syx") ? QString("syx") : request.extension);
    });
    // Save asks before replacing an existing file; load accepts only files that already exist.
    if (request.save) {
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    } else {
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().front();
  };
}

DataFileService::DataFileService(Session& session, FileChooser chooser, std::function<void(bool)> pauseInput)
    : session_(session), chooser_(std::move(chooser)), pauseInput_(std::move(pauseInput)) {}

// Empty until a file of this kind has loaded or saved, so the dialog then opens in its default
// folder.
QString DataFileService::LastPath(FileKindId kind) const {
  const auto it = lastPaths_.find(kind);
  return it == lastPaths_.end() ? QString() : it->second;
}

QString DataFileService::Choose(FileKindId kind, bool save) {
  const FileKind& info = FileKindInfo(kind);
  FileDialogRequest request;
  request.title = QString::fromStdString(DataFileTitle(kind, save ? "Save" : "Load"));
  // Every kind can also be a .syx file, the format other librarians read and write.
  request.filter = QtFilterFrom(DataFileFilter(kind)) + ";;SysEx (*.syx)";
  request.extension = QString::fromUtf8(info.extension.data(), static_cast<int>(info.extension.size()));
  request.startPath = LastPath(kind);
  request.save = save;
  // Replies arriving meanwhile wait in the input queue and are handled after the dialog.
  if (pauseInput_) pauseInput_(true);
  // With no chooser set the result is empty and nothing happens; the pause is lifted in either
  // case.
  const QString chosen = chooser_ ? chooser_(request) : QString();
  if (pauseInput_) pauseInput_(false);
  return chosen;
}

LoadResult DataFileService::Load(const std::filesystem::path& path) {
  const LoadResult result = LoadSessionDataFile(session_, path);
  const std::string shown = ShownPath(path).toStdString();
  // Status reads "<path> Loaded." with " (<note>)" only when a note is present, or "<path> Not
  // Loaded: <error>".
  if (result.loaded) {
    if (onFileUsed) onFileUsed(path);
    session_.hub.ShowStatus(shown + " Loaded." + (result.note.empty() ? std::string() : " (" + result.note + ")"));
  } else {
    session_.hub.ShowStatus(shown + " Not Loaded: " + result.error);
  }
  return result;
}

void DataFileService::LoadWithDialog(FileKindId kind) {
  const QString path = Choose(kind, false);
  if (path.isEmpty()) return;
  const LoadResult result = Load(PathFromQt(path));
  if (result.loaded) {
    // Only a file that loaded becomes the next start path for this kind; a refused one is not
    // remembered.
    lastPaths_[kind] = path;
  } else {
    ShowMessage("File not Loaded\r\n" + QString::fromStdString(result.error));
  }
}

void DataFileService::SaveWithDialog(FileKindId kind) {
  const QString path = Choose(kind, true);
  if (path.isEmpty()) return;
  // What is saved is the edit, never the stored sound being compared with it.
  SettleEdits(session_);
  // The slice is used only for its length in the error box below; a null slice shows 0.
  const auto slice = SliceFor(kind, session_.edit);
  const std::filesystem::path target = PathFromQt(path);
  // Whether the target is a .syx path decides the format: SysEx carrying the link's device id,
  // otherwise the kind's own data file.
  const std::string error = IsSyxPath(target)
                                ? SaveSyxFile(target, kind, session_.images, session_.edit, session_.link.DeviceId())
                                : SaveDataFile(target, kind, session_.images, session_.edit);
  const std::string shown = ShownPath(target).toStdString();
  if (error.empty()) {
    lastPaths_[kind] = path;
    if (onFileUsed) onFileUsed(target);
    session_.hub.ShowStatus(shown + " Saved.");
    return;
  }
  session_.hub.ShowStatus(shown + " Not Saved: " + error);
  const QString title = QString::fromStdString(DataFileTitle(kind, "Save"));
  // The box shows the title, the slice length in parentheses, then the error text, each on its own
  // line.
  ShowMessage("Can't " + title + "\r\n(" + QString::number(slice ? slice->length : 0) + ")\r\n" +
              QString::fromStdString(error));
}

DataFileDialog::DataFileDialog(Purpose purpose, DataFileService& service, QWidget* parent)
    : QDialog(parent), purpose_(purpose), service_(service) {
  setObjectName(purpose == Purpose::Load ? "LoadDialog" : "SaveDialog");
  setWindowTitle(purpose == Purpose::Load ? "Load  XV File" : "Save XV File");
  setModal(true);

  // The exclusive group keeps one box ticked at a time, like radio buttons; the group id of each
  // box is its index.
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    boxes_[i] = new QCheckBox(kBoxCaptions[i], this);
    boxes_[i]->setObjectName(QString("Box%1").arg(i));
    group->addButton(boxes_[i], static_cast<int>(i));
  }
  boxes_[0]->setChecked(true);

  // Four frames: the whole images, then performance, patch and rhythm data.
  auto frame = [this](const char* title, std::initializer_list<int> members) {
    auto* box = new QGroupBox(title, this);
    auto* layout = new QVBoxLayout(box);
    for (int i : members) layout->addWidget(boxes_[static_cast<std::size_t>(i)]);
    layout->addStretch();
    return box;
  };
  auto* frames = new QGridLayout;
  // A 2x2 grid: All Data and Performance above, Patch and Rhythm below; each of the last three
  // frames pairs a user bank box with its single-sound box.
  frames->addWidget(frame("All Data", {0, 1}), 0, 0);
  frames->addWidget(frame("Performance", {2, 5}), 0, 1);
  frames->addWidget(frame("Patch", {3, 6}), 1, 0);
  frames->addWidget(frame("Rhythm", {4, 7}), 1, 1);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  ok->setObjectName("OkButton");
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  cancel->setObjectName("CancelButton");
  connect(ok, &QPushButton::clicked, this, &DataFileDialog::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(frames);
  layout->addWidget(buttons);
  // The dialog takes the size of its layout and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// at() throws std::out_of_range for a box outside 0..7.
FileKindId DataFileDialog::KindOfBox(int box) { return kBoxKinds.at(static_cast<std::size_t>(box)); }

FileKindId DataFileDialog::SelectedKind() const {
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    if (boxes_[i]->isChecked()) return kBoxKinds[i];
  }
  // Reached only when no box is ticked; box 0 is ticked at start and the exclusive group does not
  // let the user untick the last box.
  return kBoxKinds[0];
}

// The file dialog runs inside OnOk while this dialog is still open; accept() then closes it
// whether the file was used, refused or the choice was cancelled.
void DataFileDialog::OnOk() {
  const FileKindId kind = SelectedKind();
  if (purpose_ == Purpose::Load) {
    service_.LoadWithDialog(kind);
  } else {
    service_.SaveWithDialog(kind);
  }
  accept();
}

}  // namespace brenmar
