// The whole program against the built-in instrument: start-up identification, the Receive,
// Transmit and Write dialogs, and changes made on the instrument's panel.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <random>

#include "core/memory/block_decoder.h"
#include "core/memory/images.h"
#include "midi/qt_scheduler.h"
#include "midi/virtual_port.h"
#include "ui/link/midi_setup_window.h"
#include "ui/widgets/child_windows.h"
#include "ui/memory/transfer_dialog.h"
#include "ui/memory/write_dialog.h"
#include "ui/shell/main_window.h"
#include "ui/shell/program.h"
#include "ui/widgets/status_panels.h"
#include "program_rig.h"
#include "ui_test_support.h"

using namespace brenmar;
using namespace brenmar::test;

namespace {

constexpr int kStructureOffset = 13;
constexpr int kPatches = 128;
constexpr int kLongWaitMs = 30000;

StartupOptions Options(const QTemporaryDir& dir) {
  StartupOptions options;
  options.home = dir.path().toStdString();
  options.splash = false;
  return options;
}

// Whether a block of a user patch is part of the patch for its structure (0: TMT and tones,
// 1: S-Keys); the others are neither sent nor fetched.
bool InStructure(const BlockDef& def, int structure) {
  if (def.code <= kBlockReverb) return true;
  if (structure == 0) return def.code == kBlockRepeat16 || def.code == kBlockRepeat32;
  return def.code == kBlockSKey;
}

// The instrument's patch bank laid out as the image holds it.
Bytes InstrumentPatchBank(const VirtualInstrument& instrument) {
  const std::size_t base = SlotImageOffset(Area::UserPatch, 0);
  Bytes bank(kPatches * LayoutSize(Layout::Patch), 0);
  for (int u = 0; u < kPatches; ++u) {
    for (const BlockDef& def : LayoutBlocks(Layout::Patch)) {
      for (int i = 0; i < def.count; ++i) {
        const BlockRef ref{Area::UserPatch, u, def.code, i};
        const Bytes bytes = instrument.Read(ParamAddress(ref, 0), static_cast<std::size_t>(def.size));
        std::copy(bytes.begin(), bytes.end(), bank.begin() + static_cast<std::ptrdiff_t>(ImageOffset(ref, 0) - base));
      }
    }
  }
  return bank;
}

Bytes ImagePatchBank(const Session& session) {
  return GetImageBytes(session.images.UserImage, SlotImageOffset(Area::UserPatch, 0),
                       kPatches * LayoutSize(Layout::Patch));
}

}  // namespace

class TransferTest : public QObject {
  Q_OBJECT

  struct Fixture : ProgramRig {
    void Trigger(const QString& text) {
      for (QAction* a : Main().findChildren<QAction*>()) {
        if (a->text() == text) return a->trigger();
      }
      QFAIL(qPrintable("no menu command " + text));
    }
    // Start-up has been answered: identity reply and the System common block.
    bool Settled() { return Main().Status().Text(1) == "ON-LINE" && !Engine().chain.Waiting(); }
    TransferDialog* OpenReceive() {
      Trigger("&Receive Data From XV");
      return program->ReceiveDialog();
    }
    // Random patch bank on the instrument; even patches of structure 0, odd ones of 1, and
    // the blocks that do not belong to a patch's structure zero.
    void ShapePatchBank(std::uint32_t seed) {
      Instrument().FillRandom(seed);
      for (int u = 0; u < kPatches; ++u) {
        const int structure = u % 2;
        const Byte s[] = {static_cast<Byte>(structure)};
        Instrument().Write(ParamAddress(BlockRef{Area::UserPatch, u, kBlockCommon, 0}, kStructureOffset), s);
        for (const BlockDef& def : LayoutBlocks(Layout::Patch)) {
          if (InStructure(def, structure)) continue;
          for (int i = 0; i < def.count; ++i) {
            const Bytes zeros(static_cast<std::size_t>(def.size), 0);
            Instrument().Write(ParamAddress(BlockRef{Area::UserPatch, u, def.code, i}, 0), zeros);
          }
        }
      }
    }
  };

  static void Click(QAbstractButton* button) { button->click(); }

 private Q_SLOTS:
  void theBuiltInInstrumentAnswersAtStartUp() {
    Fixture f;
    QTRY_COMPARE(f.Main().MidiSetup()->windowTitle(),
                 QString("MIDI OK - Roland XV-5080, Soft Ver.01.00 *** Dev. ID: 17"));
    QCOMPARE(f.Main().Status().Text(1), QString("ON-LINE"));
    QTRY_VERIFY(f.Settled());
    QVERIFY(f.messages.texts.isEmpty());
  }

  void receivingThePatchBankFillsTheUserImage() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.ShapePatchBank(20240601);
    QVERIFY(ImagePatchBank(f.GetSession()) != InstrumentPatchBank(f.Instrument()));

    TransferDialog* dialog = f.OpenReceive();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->findChild<QLabel*>("TitlePanel")->text(), QString("RECEIVE  DATA"));
    QCOMPARE(dialog->StopButton()->text(), QString("CANCEL"));
    QVERIFY(!dialog->StartButton()->isEnabled());
    Click(dialog->Choice(TransferChoice::PatchUserBank));
    QVERIFY(dialog->StartButton()->isEnabled());
    Click(dialog->StartButton());
    QCOMPARE(dialog->StopButton()->text(), QString("STOP"));
    QCOMPARE(dialog->Progress()->maximum(), 128);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->StatusText()->text(), QString("Received!"), kLongWaitMs);
    QCOMPARE(dialog->StopButton()->text(), QString("EXIT"));
    QVERIFY(ImagePatchBank(f.GetSession()) == InstrumentPatchBank(f.Instrument()));

    Click(dialog->StopButton());
    QVERIFY(!dialog->isVisible());
    QVERIFY(!f.GetSession().transfer.TransferDialogOpen);
  }

  // STOP between two blocks: the blocks received stay, every block of the bank is either the
  // instrument's whole or as it was, and the status names the patch that was cut short.
  void stopEndsTheTransferAndRequestsNothingMore() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.ShapePatchBank(7);
    const Bytes before = ImagePatchBank(f.GetSession());
    // A slow instrument, so that STOP comes with a request outstanding.
    f.Instrument().SetReplyLatency(Micros{3000});
    TransferDialog* dialog = f.OpenReceive();
    Click(dialog->Choice(TransferChoice::PatchUserBank));
    Click(dialog->StartButton());
    // Within a patch: one of its blocks after the common is awaited.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->Progress()->value() >= 3 && f.Engine().chain.AwaitedBlock() &&
                                 f.Engine().chain.AwaitedBlock()->block != kBlockCommon,
                             kLongWaitMs);
    const BlockRef awaited = *f.Engine().chain.AwaitedBlock();
    Click(dialog->StopButton());
    const std::size_t requested = f.Instrument().GetCounters().requests;
    const QString stopped = QString(Receiver::kStoppedText) +
                            QString("; user patch %1 was cut short at its ").arg(awaited.slot + 1) +
                            QString::fromStdString(DescribeBlockInUnit(awaited));
    QCOMPARE(dialog->StopButton()->text(), QString("EXIT"));
    QCOMPARE(dialog->StatusText()->text(), stopped);
    QCOMPARE(dialog->Progress()->value(), 0);
    QVERIFY(!dialog->StartButton()->isEnabled());
    QVERIFY(!dialog->Choice(TransferChoice::PatchUserBank)->isChecked());
    // The reply that was on its way still arrives; nothing follows it.
    const std::size_t identityReplies = f.Instrument().GetCounters().identityRequests;
    QTRY_COMPARE(f.Instrument().GetCounters().framesSent, requested + identityReplies);
    QTest::qWait(30);
    QCOMPARE(f.Instrument().GetCounters().requests, requested);
    QCOMPARE(dialog->StatusText()->text(), stopped);
    QVERIFY(dialog->isVisible());
    QCOMPARE(f.Main().Status().Text(4), stopped.trimmed());

    const Bytes after = ImagePatchBank(f.GetSession());
    const Bytes instrument = InstrumentPatchBank(f.Instrument());
    const std::size_t base = SlotImageOffset(Area::UserPatch, 0);
    for (int u = 0; u < kPatches; ++u) {
      for (const BlockDef& def : LayoutBlocks(Layout::Patch)) {
        for (int i = 0; i < def.count; ++i) {
          const std::size_t at = ImageOffset(BlockRef{Area::UserPatch, u, def.code, i}, 0) - base;
          const auto block = [&](const Bytes& bank) {
            return Bytes(bank.begin() + static_cast<std::ptrdiff_t>(at),
                         bank.begin() + static_cast<std::ptrdiff_t>(at) + def.size);
          };
          const QString where = QString("patch %1 block %2/%3").arg(u + 1).arg(def.code).arg(i);
          QVERIFY2(block(after) == block(instrument) || block(after) == block(before), qPrintable(where));
          // Every patch before the one cut short came whole.
          if (u < awaited.slot) QVERIFY2(block(after) == block(instrument), qPrintable(where));
        }
      }
    }
  }

  // The dialogs block no window: while a transfer runs the main window keeps File > Exit and its
  // close box, holds back whatever would ask the instrument for something else, and closing it
  // ends the transfer and saves what arrived.
  void exitDuringATransferEndsItAndKeepsWhatArrived() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.ShapePatchBank(11);
    f.Instrument().SetReplyLatency(Micros{3000});
    TransferDialog* dialog = f.OpenReceive();
    QVERIFY(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    Click(dialog->Choice(TransferChoice::PatchUserBank));
    Click(dialog->StartButton());
    QTRY_VERIFY_WITH_TIMEOUT(dialog->Progress()->value() >= 3, kLongWaitMs);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QAction* exit = nullptr;
    QAction* performance = nullptr;
    for (QAction* a : f.Main().findChildren<QAction*>()) {
      if (a->text() == "E&xit") exit = a;
      if (a->text() == "&Performance") performance = a;
    }
    QVERIFY(exit && exit->isEnabled());
    QVERIFY(!performance->isEnabled());
    QVERIFY(!f.Main().Area()->isEnabled());
    QVERIFY(!f.Main().MidiSetup()->isEnabled());

    exit->trigger();
    const std::size_t requested = f.Instrument().GetCounters().requests;
    QVERIFY(!f.Engine().receiver.View().running);
    QVERIFY(!dialog->isVisible());
    QTest::qWait(50);
    QCOMPARE(f.Instrument().GetCounters().requests, requested);
    // The saved user image holds every patch that had arrived, each block whole.
    QFile saved(f.dir.filePath("userxv5.dat"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray user = saved.readAll();
    const Bytes instrument = InstrumentPatchBank(f.Instrument());
    const std::size_t base = SlotImageOffset(Area::UserPatch, 0);
    const std::size_t patch = LayoutSize(Layout::Patch);
    int whole = 0;
    for (int u = 0; u < kPatches; ++u) {
      const QByteArray got = user.mid(static_cast<int>(base + u * patch), static_cast<int>(patch));
      const QByteArray sent(reinterpret_cast<const char*>(instrument.data() + u * patch), static_cast<int>(patch));
      whole += got == sent;
    }
    QVERIFY2(whole >= 3 && whole < kPatches, qPrintable(QString::number(whole)));
  }

  // Going back and forth between the dialog and the main window, whose patch window was the
  // active one, asks the instrument for nothing else: the transfer runs to its end.
  void goingBackToTheMainWindowDuringATransferBreaksNothing() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(2);
    QTRY_VERIFY(!f.Engine().chain.Waiting());
    f.ShapePatchBank(5);
    TransferDialog* dialog = f.OpenReceive();
    Click(dialog->Choice(TransferChoice::PatchUserBank));
    Click(dialog->StartButton());
    for (int i = 0; i < 4; ++i) {
      QTRY_VERIFY_WITH_TIMEOUT(dialog->Progress()->value() >= 2 * (i + 1), kLongWaitMs);
      f.Main().activateWindow();
      QTest::qWait(20);
      f.Main().Windows().Find("F_Patch")->setFocus();
      QTest::qWait(20);
      dialog->activateWindow();
    }
    QTRY_COMPARE_WITH_TIMEOUT(dialog->StatusText()->text(), QString("Received!"), kLongWaitMs);
    QVERIFY(ImagePatchBank(f.GetSession()) == InstrumentPatchBank(f.Instrument()));
  }

  // The dialog's close box stops a running transfer as STOP does; the status bar keeps how it
  // ended, and the main window takes edits again.
  void closingTheDialogStopsTheTransfer() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Instrument().SetReplyLatency(Micros{3000});
    TransferDialog* dialog = f.OpenReceive();
    Click(dialog->Choice(TransferChoice::PatchUserBank));
    Click(dialog->StartButton());
    QTRY_VERIFY_WITH_TIMEOUT(dialog->Progress()->value() >= 2, kLongWaitMs);
    QVERIFY(!f.Main().Area()->isEnabled());
    dialog->close();
    QVERIFY(!dialog->isVisible());
    QVERIFY(!f.Engine().receiver.View().running);
    QVERIFY2(f.Main().Status().Text(4).startsWith(QString(Receiver::kStoppedText).trimmed()),
             qPrintable(f.Main().Status().Text(4)));
    QVERIFY(f.Main().Area()->isEnabled());
    QVERIFY(f.Main().MidiSetup()->isEnabled());
    f.Main().SelectView(1);
    QCOMPARE(f.GetSession().edit.EditMode, Mode::Performance);
  }

  void aSilentInstrumentTimesOutAndTheDialogCanStartAgain() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Instrument().SetReceiveExclusive(false);
    f.Engine().chain.SetReplyTimeout(Micros{40'000});
    TransferDialog* dialog = f.OpenReceive();
    Click(dialog->Choice(TransferChoice::RhythmUserBank));
    Click(dialog->StartButton());
    QTRY_VERIFY(dialog->StatusText()->text().startsWith(" No reply to the request for "));
    QVERIFY(dialog->StatusText()->text().endsWith(" - transfer stopped"));
    QCOMPARE(dialog->StopButton()->text(), QString("EXIT"));
    QVERIFY(!dialog->StartButton()->isEnabled());

    f.Instrument().SetReceiveExclusive(true);
    // The whole bank now: a busy machine must not turn a slow reply into a time-out.
    f.Engine().chain.SetReplyTimeout(RequestChain::kDefaultReplyTimeout);
    Click(dialog->Choice(TransferChoice::RhythmUserBank));
    QVERIFY(dialog->StartButton()->isEnabled());
    Click(dialog->StartButton());
    QCOMPARE(dialog->StopButton()->text(), QString("STOP"));
    QTRY_COMPARE_WITH_TIMEOUT(dialog->StatusText()->text(), QString("Received!"), kLongWaitMs);
  }

  // With MIDI disabled in Midi Setup, START says so at once and starts nothing; enabled again,
  // the same choice runs.
  void aTransferWithMidiDisabledIsRefusedAtOnce() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    MidiSetupWindow* setup = f.Main().MidiSetup();
    for (TransferDialog* dialog : {f.program->ReceiveDialog(), f.program->TransmitDialog()}) {
      QTest::mouseClick(setup->findChild<QPushButton*>("Disable_IO"), Qt::LeftButton);
      const std::size_t requests = f.Instrument().GetCounters().requests;
      dialog->Open();
      Click(dialog->Choice(TransferChoice::RhythmUserBank));
      Click(dialog->StartButton());
      QCOMPARE(dialog->StatusText()->text(), QString(TransferMachine::kNoOutputText));
      QVERIFY(dialog->StopButton()->text() != "STOP");
      QVERIFY(dialog->StartButton()->isEnabled());
      QTest::qWait(50);
      QCOMPARE(f.Instrument().GetCounters().requests, requests);

      QTest::mouseClick(setup->findChild<QPushButton*>("Enable_IO"), Qt::LeftButton);
      QTRY_VERIFY(f.Settled());
      Click(dialog->StartButton());
      QTRY_COMPARE_WITH_TIMEOUT(dialog->StopButton()->text(), QString("EXIT"), kLongWaitMs);
      QVERIFY(dialog->StatusText()->text() != TransferMachine::kNoOutputText);
      Click(dialog->StopButton());
    }
  }

  void transmittingThePatchBankFillsTheInstrument() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    // The image gets the pattern the instrument had; the instrument is then cleared.
    f.ShapePatchBank(99);
    const Bytes pattern = InstrumentPatchBank(f.Instrument());
    PutImageBytes(f.GetSession().images.UserImage, SlotImageOffset(Area::UserPatch, 0), pattern);
    f.Instrument().FillZero();
    QVERIFY(InstrumentPatchBank(f.Instrument()) != pattern);

    f.Trigger("&Transmit Data To XV");
    TransferDialog* dialog = f.program->TransmitDialog();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->findChild<QLabel*>("TitlePanel")->text(), QString("TRANSMIT  DATA"));
    Click(dialog->Choice(TransferChoice::PatchUserBank));
    Click(dialog->StartButton());
    QTRY_COMPARE_WITH_TIMEOUT(dialog->StopButton()->text(), QString("EXIT"), kLongWaitMs);
    QCOMPARE(dialog->Progress()->value(), dialog->Progress()->maximum());
    // The status bar keeps how it ended once the dialog has gone.
    QCOMPARE(f.Main().Status().Text(4), dialog->StatusText()->text().trimmed());
    QTRY_VERIFY(InstrumentPatchBank(f.Instrument()) == pattern);
    QVERIFY(ImagePatchBank(f.GetSession()) == pattern);
  }

  // Without Verify the Transmit dialog has no status text of its own; the status bar still
  // says the transfer is done.
  void aTransmitWithoutVerifyEndsWithAStatusLine() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Trigger("&Transmit Data To XV");
    TransferDialog* dialog = f.program->TransmitDialog();
    if (dialog->VerifyBox()->isChecked()) Click(dialog->VerifyBox());
    Click(dialog->Choice(TransferChoice::RhythmUserBank));
    Click(dialog->StartButton());
    QTRY_COMPARE_WITH_TIMEOUT(dialog->StopButton()->text(), QString("EXIT"), kLongWaitMs);
    QCOMPARE(dialog->StatusText()->text(), QString());
    QCOMPARE(f.Main().Status().Text(4), QString("Transmit Data To XV: done"));
  }

  // "Verify" starts checked and reads every block sent back from the instrument, so that the
  // data sets a lossy link dropped are sent again; the box keeps its setting when the dialog
  // opens again and cannot change while a transfer runs.
  void transmittingWithVerifyReadsEveryBlockBack() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.ShapePatchBank(98);
    const Bytes pattern = InstrumentPatchBank(f.Instrument());
    PutImageBytes(f.GetSession().images.UserImage, SlotImageOffset(Area::UserPatch, 0), pattern);
    f.Instrument().FillZero();
    f.Instrument().SetLosses(0, {}, {}, 50);

    f.Trigger("&Transmit Data To XV");
    TransferDialog* dialog = f.program->TransmitDialog();
    QVERIFY(dialog->VerifyBox());
    QVERIFY2(dialog->VerifyBox()->isChecked(), "on until the user switches it off");
    QVERIFY(!f.program->ReceiveDialog() || !f.program->ReceiveDialog()->VerifyBox());
    Click(dialog->Choice(TransferChoice::PatchUserBank));
    const std::size_t requests = f.Instrument().GetCounters().requests;
    Click(dialog->StartButton());
    QVERIFY(!dialog->VerifyBox()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(dialog->StopButton()->text(), QString("EXIT"), kLongWaitMs);
    const std::size_t dataSets = f.Engine().sender.FramesSent();
    const std::size_t lost = f.Instrument().GetCounters().dataSetsLost;
    QVERIFY2(lost >= 10, "every 50th data set of the bank was lost");
    QVERIFY2(dialog->StatusText()->text().startsWith(" Verified: "), qPrintable(dialog->StatusText()->text()));
    QVERIFY(f.Instrument().GetCounters().requests - requests >= dataSets - lost);
    QVERIFY(InstrumentPatchBank(f.Instrument()) == pattern);

    Click(dialog->StopButton());  // EXIT
    f.Trigger("&Transmit Data To XV");
    QVERIFY(dialog->VerifyBox()->isChecked());
    QVERIFY(dialog->VerifyBox()->isEnabled());
    Click(dialog->StopButton());
  }

  // Switched off, the boxes stay off in the next run, each on its own; a damaged choice file
  // is kept aside and both are on again.
  void theVerifyBoxesRememberTheChoiceAcrossARestart() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    const auto restart = [&f] {
      f.program.reset();
      f.program = std::make_unique<Program>(Options(f.dir), f.ports, f.scheduler);
      QVERIFY(f.program->Start());
    };
    const auto writeBoxChecked = [&f] {
      bool checked = false;
      OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<WriteDialog*>(modal);
        QVERIFY(dialog);
        checked = dialog->VerifyBox()->isChecked();
        dialog->reject();
      });
      f.Main().WriteXV(2004);
      return checked;
    };
    f.Trigger("&Transmit Data To XV");
    QVERIFY(f.program->TransmitDialog()->VerifyBox()->isChecked());
    Click(f.program->TransmitDialog()->VerifyBox());
    Click(f.program->TransmitDialog()->StopButton());
    restart();
    f.Trigger("&Transmit Data To XV");
    QVERIFY2(!f.program->TransmitDialog()->VerifyBox()->isChecked(), "the choice came back");
    Click(f.program->TransmitDialog()->StopButton());
    QVERIFY2(writeBoxChecked(), "the Write dialog keeps its own choice");

    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<WriteDialog*>(modal);
      QVERIFY(dialog);
      Click(dialog->VerifyBox());
      dialog->reject();
    });
    f.Main().WriteXV(2004);
    restart();
    QVERIFY(!writeBoxChecked());
    f.Trigger("&Transmit Data To XV");
    QVERIFY(!f.program->TransmitDialog()->VerifyBox()->isChecked());
    Click(f.program->TransmitDialog()->StopButton());

    // Damaged: kept as .bad, said when the dialog opens, and Verify is on again.
    f.program.reset();
    QFile file(f.dir.filePath("brenmar-verify.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("my notes\n");
    file.close();
    f.program = std::make_unique<Program>(Options(f.dir), f.ports, f.scheduler);
    QVERIFY(f.program->Start());
    f.Trigger("&Transmit Data To XV");
    QVERIFY(f.program->TransmitDialog()->VerifyBox()->isChecked());
    QVERIFY2(f.program->TransmitDialog()->StatusText()->text().contains("kept as brenmar-verify.ini.bad"),
             qPrintable(f.program->TransmitDialog()->StatusText()->text()));
    Click(f.program->TransmitDialog()->StopButton());
    QVERIFY(writeBoxChecked());
    QFile bad(f.dir.filePath("brenmar-verify.ini.bad"));
    QVERIFY(bad.open(QIODevice::ReadOnly));
    QCOMPARE(bad.readAll(), QByteArray("my notes\n"));
  }

  void aPanelEditReachesTheImageAndSpyLabAndNothingGoesBack() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    const std::size_t logged = f.GetSession().link.SentLog().Size();
    const std::size_t stored = f.Instrument().GetCounters().dataSets;
    const std::size_t requests = f.Instrument().GetCounters().requests;
    const BlockRef common{Area::Patch, kPatchModeSlot, kBlockCommon, 0};
    const Byte value[] = {0x55};
    f.Instrument().PanelEdit(ParamAddress(common, 20), value);
    QTRY_COMPARE(GetBlockBytes(f.GetSession().images, common, 20, 1), Msg({0x55}));
    QVERIFY(f.Main().SpyLab()->text().startsWith(" Syx: 1F,0,0,14,55,"));
    QTest::qWait(20);
    QCOMPARE(f.GetSession().link.SentLog().Size(), logged);
    QCOMPARE(f.Instrument().GetCounters().dataSets, stored);
    QCOMPARE(f.Instrument().GetCounters().requests, requests);
  }

  void theWriteDialogRenamesAndWritesTheUnit() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Instrument().FillRandom(5);
    const BlockRef temporary{Area::Patch, 0, kBlockCommon, 0};  // part 1's patch, Performance mode
    const BlockRef target{Area::UserPatch, 4, kBlockCommon, 0};
    bool checked = false;
    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<WriteDialog*>(modal);
      QVERIFY(dialog);
      QCOMPARE(dialog->windowTitle(), QString("Write Patch to XV-5080"));
      QCOMPARE(dialog->Locations()->count(), 128);
      QVERIFY(dialog->Locations()->itemText(4).startsWith("005 "));
      // Write without a location: the label turns bold and the dialog stays.
      Click(dialog->findChild<QPushButton*>("WriteButton"));
      QVERIFY(dialog->isVisible());
      QVERIFY(dialog->LocationLabel()->font().bold());
      dialog->NameBox()->clear();
      QTest::keyClicks(dialog->NameBox(), "Brass Section 2");
      dialog->Locations()->setCurrentIndex(4);
      Click(dialog->findChild<QPushButton*>("WriteButton"));
      checked = true;
    });
    f.Main().WriteXV(2004);
    QVERIFY(checked);
    QCOMPARE(f.Instrument().Read(ParamAddress(temporary, 0), 12), Bytes({'B', 'r', 'a', 's', 's', ' ', 'S', 'e', 'c', 't', 'i', 'o'}));
    // The unit is fetched again from the instrument, then stored into user patch 5.
    QTRY_COMPARE(f.Instrument().Read(ParamAddress(target, 0), 79), f.Instrument().Read(ParamAddress(temporary, 0), 79));
    QTRY_COMPARE(GetBlockBytes(f.GetSession().images, target, 0, 12), f.Instrument().Read(ParamAddress(temporary, 0), 12));
  }

  // The Write dialog verifies unless told otherwise: on a link that loses every 50th data set
  // (and one of the write's own) the unit still lands whole.
  void theWriteDialogVerifiesTheWrite() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Instrument().FillRandom(6);
    const BlockRef temporary{Area::Patch, 0, kBlockCommon, 0};  // part 1's patch, Performance mode
    const Byte fourTones[] = {0};
    f.Instrument().Write(ParamAddress(temporary, kStructureOffset), fourTones);
    const auto counters = f.Instrument().GetCounters();
    const std::size_t received = counters.dataSets + counters.dataSetsLost;
    f.Instrument().SetLosses(0, {}, {received + 3}, 50);
    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<WriteDialog*>(modal);
      QVERIFY(dialog);
      QVERIFY2(dialog->VerifyBox()->isChecked(), "on until the user switches it off");
      QVERIFY(dialog->Notice()->isHidden());
      dialog->Locations()->setCurrentIndex(7);
      Click(dialog->findChild<QPushButton*>("WriteButton"));
    });
    f.Main().WriteXV(2004);
    QTRY_VERIFY_WITH_TIMEOUT(f.Main().Status().Text(4).startsWith(" Verified: "), kLongWaitMs);
    QVERIFY(f.Engine().writer.Verification().has_value());
    QVERIFY(f.Engine().writer.Verification()->verified);
    QVERIFY(f.Instrument().GetCounters().dataSetsLost > counters.dataSetsLost);
    for (const BlockDef& def : LayoutBlocks(Layout::Patch)) {
      if (!InStructure(def, 0)) continue;
      for (int i = 0; i < def.count; ++i) {
        const std::size_t size = static_cast<std::size_t>(def.size);
        QCOMPARE(f.Instrument().Read(ParamAddress(BlockRef{Area::UserPatch, 7, def.code, i}, 0), size),
                 f.Instrument().Read(ParamAddress(BlockRef{Area::Patch, 0, def.code, i}, 0), size));
      }
    }
  }

  void otherUnitLengthsOpenNoWriteDialog() {
    QCOMPARE(UnitKindForLength(1581), std::optional<UnitKind>(UnitKind::Performance));
    QCOMPARE(UnitKindForLength(17282), std::optional<UnitKind>(UnitKind::Rhythm));
    QCOMPARE(UnitKindForLength(2003), std::optional<UnitKind>());
  }
};

QTEST_MAIN(TransferTest)
#include "transfer_test.moc"
