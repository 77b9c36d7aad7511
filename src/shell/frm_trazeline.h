// The main window: every control, all plot state, and every handler of the program.
#pragma once

#include "draw/reporter.h"
#include "platform/clock.h"
#include "platform/instance_slots.h"
#include "platform/log_file.h"
#include "plot/plot_state.h"
#include "text/failure.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QRubberBand;
class QScrollBar;
class QTimer;
class QWheelEvent;

namespace trazeline {

class ByteSource;
class FramePacer;
class MessageList;
class PlotCanvas;
class TarnikComm;
class frmAbout;
class HelpViewer;

/// The window's controls, created from one table keyed by name (form_layout.cpp). Each control's
/// objectName is its name here; the arrays are named lblAtick_0 .. lblAtick_8, lblTTick_0 ..
/// lblTTick_3.
struct Controls {
    // Top strip
    QComboBox* cboCom = nullptr;
    QCheckBox* chkConnect = nullptr;
    QCheckBox* chkPlot = nullptr;
    QPushButton* cmdResetPlot = nullptr;
    QRadioButton* optStop = nullptr;
    QRadioButton* optRestart = nullptr;
    QLabel* Picture1 = nullptr;
    // Left column
    QComboBox* cboASpans = nullptr;
    QPushButton* cmdScaleUp = nullptr;
    QPushButton* cmdScaleDown = nullptr;
    QPushButton* cmdOffsetDown = nullptr;
    QPushButton* cmdOffsetUp = nullptr;
    QLineEdit* txtMult = nullptr;
    QCheckBox* chkSaveData = nullptr;
    QPushButton* cmdDelDat = nullptr;
    QCheckBox* chkMsgTimeStamp = nullptr;
    QPushButton* cmdClearMsgs = nullptr;
    QCheckBox* chkSaveMsgs = nullptr;
    QPushButton* cmdDelMsgFile = nullptr;
    // Plot block
    QLineEdit* txtUserStatus = nullptr;
    PlotCanvas* PicData = nullptr;
    QLineEdit* txtMax = nullptr;
    QLineEdit* txtMin = nullptr;
    std::array<QLabel*, 9> lblAtick{};
    QLineEdit* txtTimeMin = nullptr;
    QLineEdit* txtTimeMax = nullptr;
    std::array<QLabel*, 4> lblTTick{};
    QScrollBar* hscTime = nullptr;
    QCheckBox* chkAutoShift = nullptr;
    QPushButton* cmdTimeUp = nullptr;
    QPushButton* cmdTimeDown = nullptr;
    MessageList* lstMsgs = nullptr;
    // Readout column
    QLineEdit* txtMaxSamples = nullptr;
    QLineEdit* TxtCurrentSample = nullptr;
    QLineEdit* txtDataTime = nullptr;
    QLineEdit* txtDataVal = nullptr;
    QLineEdit* txtPlotTime = nullptr;
    QLineEdit* txtPlotVal = nullptr;
    QLineEdit* txtMaxTime = nullptr;
    QLineEdit* txtMaxVal = nullptr;
    QLineEdit* txtMinTime = nullptr;
    QLineEdit* txtMinVal = nullptr;
    QPushButton* cmdClearMM = nullptr;
    QCheckBox* chkRstMMClear = nullptr;
    // Components without a face
    QTimer* Timer1 = nullptr;      ///< every 1000 ms: overload counter
    QTimer* Timer2 = nullptr;      ///< once after 5000 ms: end of the splash
    QTimer* TmrLogRetry = nullptr; ///< every 1000 ms while a log is open: retry, name watch
};

/// The plot's context menu and its actions, in menu order (view/plot_export.cpp).
struct PlotMenu {
    QMenu* menu = nullptr;
    QAction* mnuCopyImage = nullptr;   ///< "Copy Plot Image"
    QAction* mnuSaveImage = nullptr;   ///< "Save Plot Image…"
    QAction* mnuSaveCsv = nullptr;     ///< "Save Samples as CSV…"
    QAction* mnuCopyPointer = nullptr; ///< "Copy Plot Pointer Value"
};

/// The seams through which the window reaches the outside world; tests replace them.
struct Seams {
    std::shared_ptr<Clock> clock = std::make_shared<Clock>();
    std::shared_ptr<Reporter> reporter = std::make_shared<Reporter>();
    /// Which running instance this is; a later one opens offset from the earlier ones.
    std::shared_ptr<InstanceSlots> instances = std::make_shared<InstanceSlots>();
    /// The write call of the log files; empty for the system's own.
    std::shared_ptr<FileWrites> logWrites;
};

/// One of the two logs: its file, its check box, and what it lost (stream/logs.cpp).
struct Log {
    explicit Log(std::shared_ptr<FileWrites> writes) : file(std::move(writes)) {}
    LogFile file;
    QCheckBox* box = nullptr;        ///< its "Save ... to file" check box
    const char* name = nullptr;      ///< its file name in the working folder
    const char* askDelete = nullptr; ///< its delete button's question
    qint64 lostCounted = 0;          ///< file.lostRecords() already counted below
    /// Records lost since the user last switched the box, and the times of day of the first
    /// and the latest of them; the mark and its tooltip say so until then.
    qint64 lost = 0;
    QString lostFrom, lostTo;
    /// Of those, the records the message list has not yet been told, and since when.
    qint64 untold = 0;
    QString untoldFrom;
};
enum LogKind { DataLog = 0, MessageLog = 1 };

/// What a run of lines (DispatchLines) holds back until it ends (stream/line_run.cpp).
struct LineRun {
    /// A field text kept back: laying out a text is most of an analog line's cost, and no field
    /// is shown before the run of lines has ended anyway.
    struct HeldField {
        QLineEdit* field = nullptr;
        QString text;
    };

    /// A run of lines is going on: field texts are held, log records queued (one write per run
    /// instead of one per record, FlushLogs) and the newest message selected once at the end.
    bool active = false;
    /// Lines from the port keep what they change back for the window's next presentation
    /// (PresentStreamChanges): a port that delivers many times a second sets each field, and
    /// repaints the plot and the list, a few times a second.
    bool fieldsToFrame = false;
    std::vector<HeldField> heldFields; ///< at most one per field, the last text set
    /// Fields whose text a run of port lines set before its end (a line that is not analog
    /// needs them): their repaints are off until the presentation.
    std::vector<QLineEdit*> unshownFields;
    /// A message was added whose row is not yet selected and scrolled into view: during a run,
    /// that happens once for the whole run (SelectNewestMessage).
    bool newestMessagePending = false;
};

namespace testing {
class WindowProbe;
}

/// The program's main window. Handlers are named control_event; operations are verb phrases.
/// Member functions live in topic files under src/stream, src/plot, src/view and src/shell.
/// Public are the window's events and the few questions asked from outside; the helpers the
/// topic files share and all of the state are private.
class frmTrazeline : public QWidget {
    Q_OBJECT
public:
    explicit frmTrazeline(Seams seams = {}, QWidget* parent = nullptr);
    ~frmTrazeline() override;

    /// The program title, the caption at start and the About window's title.
    static QString ProgramTitle();

    // --- Start-up, splash and shutdown (shell/startup.cpp) ---
    /// Shows the window and the splash, fills the lists, sets the defaults, resets the plot.
    void Form_Load();
    void Timer2_Timer();
    /// Closes the About window; runs when the window closes.
    void Form_UnLoad();

    // --- Connection (shell/connection.cpp) ---
    void chkConnect_Click();
    /// Names, in each port entry's tooltip, the device it stands for; runs as the list drops down.
    void cboCom_DropDown();

    // --- Keyboard, focus and wheel (shell/keyboard.cpp) ---
    /// Text typed into the port list's text part selects no entry (position -1), whatever it
    /// says; the text stays as typed.
    void cboCom_Change();

    // --- About and help (shell/about.cpp, shell/help_viewer.cpp) ---
    void Picture1_Click();
    /// Opens the help at a topic (the main window and its controls use topic 10).
    void ShowHelp(int topic);
    frmAbout* aboutWindow() const;
    HelpViewer* helpViewer() const;

    // --- Receive loop (stream/receive.cpp) ---
    /// One run over the serial port; schedules the next run while text is waiting, or for when
    /// the quiet budget of a kept unfinished line is used up.
    void TarnikComm_OnComm();
    /// One run of the receive loop over `source`, which never waits: takes what has arrived,
    /// hands on every line that has ended (by its line end, the size limit or the quiet budget)
    /// and keeps the rest. Returns whether an unfinished line is kept (the caller runs again
    /// when its quiet budget is used up). Does nothing inside another run.
    bool ReceiveFrom(ByteSource& source);
    /// Hands each line (its text without its line end) to its handler, in order, as one run of
    /// lines; returns false after an overload stop. Lines `cutShort` (their device went away in
    /// the middle of them) are messages whatever they hold: only their beginning came.
    bool DispatchLines(const std::vector<std::string>& lines, bool cutShort = false);
    /// Cuts text into lines as the port's text is cut, the last one ended even without a line
    /// end, and hands them on (DispatchLines above).
    bool DispatchLines(const QByteArray& text);

    // --- Time base (stream/time_base.cpp) ---
    /// Every second: the overload count starts again.
    void Timer1_Timer();

    // --- Line handlers (stream/analog.cpp, binary.cpp, directives.cpp, messages.cpp) ---
    void cmdClearMM_Click();
    /// The user typed into a readout (txtMaxVal, txtMinVal, TxtCurrentSample): later samples
    /// compare with what it now says.
    void Readout_Edited(QLineEdit* field);
    void cmdClearMsgs_Click();
    /// The whole text of the message in that row of lstMsgs; empty for no row.
    QString MessageText(int row) const;

    // --- Log files (stream/logs.cpp) ---
    void chkSaveData_Click();
    void chkSaveMsgs_Click();
    void cmdDelDat_Click();
    void cmdDelMsgFile_Click();
    /// Runs every second while a log is open: tries again to write what waits for a failing
    /// log, and opens a log's name anew when it no longer leads to the open file.
    void TmrLogRetry_Timer();

    // --- Plot engine (plot/grid.cpp, redraw.cpp, reset.cpp, time_scroll.cpp) ---
    /// Starts a new recording at time zero; throws Failure at the failing step.
    void cmdResetPlot_Click();
    /// Moves the time window to the scroll position's step; throws Failure at the failing step.
    void hscTime_Change();

    // --- Apply operations (view/apply.cpp); each throws Failure at the failing step ---
    void txtMax_LostFocus();
    void txtMin_LostFocus();
    void txtTimeMax_LostFocus();
    void txtTimeMin_LostFocus();
    void txtMult_LostFocus();
    void txtMaxSamples_LostFocus();

    // --- Span, offset and preset commands (view/commands.cpp) ---
    void cmdScaleUp_Click();
    void cmdScaleDown_Click();
    void cmdTimeUp_Click();
    void cmdTimeDown_Click();
    void cmdOffsetDown_Click();
    void cmdOffsetUp_Click();
    void cboASpans_Click();

    // --- Pointer readout, zoom, look switch (view/pointer.cpp) ---
    void PicData_MouseMove(int button, int shift, float x, float y);
    void PicData_MouseDown(int button, int shift, float x, float y);
    void PicData_MouseUp(int button, int shift, float x, float y);
    void PicData_DblClick();

    // --- Plot menu: image, samples as CSV, pointer value (view/plot_export.cpp) ---
    /// A plain right press (no Shift, Ctrl or Alt) opens the plot menu there, unless a zoom is
    /// armed; every other press is the zoom's.
    void PicData_ContextMenu(int button, int shift, float x, float y);
    /// The Menu key on the focused plot: the menu at the pointer, or at the plot's centre when
    /// the pointer is elsewhere; nothing while a zoom is armed.
    void PicData_MenuKey();
    void mnuCopyImage_Click();
    void mnuSaveImage_Click();
    void mnuSaveCsv_Click();
    void mnuCopyPointer_Click();
    /// The canvas at device resolution with the window's title above it, the value labels and
    /// the value limits to its left, the time limits and time labels under it.
    QImage PlotImage() const;

    // --- What the user sees when their action fails (shell/user_feedback.cpp) ---
    /// Whether a control carries a failure mark (MarkControl).
    bool isMarked(const QWidget* control) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The tests' view of the state and the helpers (tests/support/window_probe.h).
    friend class testing::WindowProbe;

    // --- Construction and wiring (shell/form_layout.cpp, form_wiring.cpp) ---
    /// Makes every control from the control table: its place, texts, font and tab position.
    void BuildControls();
    /// An entry field and the apply its focus-out runs.
    struct FieldApply {
        QLineEdit* field;
        void (frmTrazeline::*apply)();
    };
    /// The entry fields of the control table, each with its apply.
    std::vector<FieldApply> EntryFields() const;
    void WireEvents();

    // --- Connection (shell/connection.cpp) ---
    void ShowComPortError(const QString& detail);
    /// The open device went away: Connect stays checked and is marked with the time.
    void OnDeviceLost();
    /// Writes the away mark's tooltip: since when, the date too once it is another day.
    void ShowAwayMark();
    /// It is back and open again: the mark clears, and the message list tells the outage.
    void OnDeviceBack();
    /// The unfinished line its device went away in, handed on as a message.
    void EndCutLine();

    // --- Keyboard, focus and wheel (shell/keyboard.cpp) ---
    /// An access key (Alt+C, Alt+P, Alt+R) works its control as a click does: the focus moves
    /// there first, so that the field being left applies before the control acts.
    void AccessKey_Shortcut(QWidget* control);
    /// Enter and Return on a focused push button click it, as Space does; true when taken.
    bool PushButton_KeyPress(QPushButton* button, const QKeyEvent& key);
    /// Enter in the port list's text part: typed text stays unselected even when it names an
    /// entry (Qt would select that entry); true when the key is taken.
    bool cboCom_KeyPress(const QKeyEvent& key);
    /// The wheel over a drop-down list without the focus leaves the list alone (and scrolls
    /// nothing else); true when the list is to be left alone.
    bool DropDown_Wheel(QComboBox* list, QWheelEvent& wheel);

    // --- Time base (stream/time_base.cpp) ---
    /// Takes the start time from the clock if there is none yet.
    void EnsureStartTime();
    /// Seconds since the reset, unrounded (binary samples).
    double ElapsedTime();
    /// Seconds since the reset rounded down to hundredths (analog samples, message stamps).
    double ElapsedHundredths();
    /// A reading of the steady clock, microseconds.
    std::int64_t ReadClock();

    // --- Line handlers (stream/analog.cpp, binary.cpp, directives.cpp, messages.cpp) ---
    /// Returns false when the line was skipped because plotting is off.
    bool HandleAnalog(const std::string& line);
    void ShiftTimeWindow(double t);
    void CheckSampleLimit();
    /// Writes a number readout: its text (through SetFieldText) and the number it stands for.
    void SetReadout(QLineEdit* field, std::optional<double> value);
    /// The number kept for a readout field, or null for a field that is not one.
    std::optional<double>* ReadoutNumber(QLineEdit* field);
    /// Returns false when the line was skipped because plotting is off.
    bool HandleBinary(const std::string& line);
    void DrawBinarySegments(const std::string& bits, const std::string& prevBits, double prevTime,
                            double t);
    void HandleDirective(const std::string& line);
    /// The directive table and the actions its rows run (stream/directives.cpp).
    struct Directives;
    /// Whether the line is a directive whose only drawing is the full redraw it ends with (the
    /// range directives); DispatchLines holds the redraws of a row of them (HoldRedraws).
    static bool IsRangeDirective(const std::string& line);
    void HandleMessage(const std::string& line);
    /// Selects the newest message and scrolls it into view, if a message came since the last
    /// time; DispatchLines runs it when its run of lines ends or stops.
    void SelectNewestMessage();
    /// Adds a line of the program's own to the message list (a loss in a log, an outage):
    /// apart from the device's messages, never logged.
    void AddOwnLine(const QString& line);

    // --- A run of lines: held fields, queued records (stream/line_run.cpp) ---
    /// One run of lines, from construction to its end: the end of its scope, or Stop. While it
    /// lasts, field texts are held (SetFieldText), log records queued (WriteLogRecord) and the
    /// newest message selected once at the end (SelectNewestMessage); for lines from the port,
    /// the plot's and the list's repaints are held too. Its end draws a held redraw first, then
    /// writes the queued records, shows the held fields and selects the newest message (or, for
    /// lines from the port, leaves all that to the next presentation). A run inside another
    /// leaves the records and the message to the outer one.
    class RunOfLines {
    public:
        explicit RunOfLines(frmTrazeline& window);
        ~RunOfLines() { End(false); }
        RunOfLines(const RunOfLines&) = delete;
        RunOfLines& operator=(const RunOfLines&) = delete;
        /// Ends the run before its scope does, for a stop that shows a box: everything held is
        /// let out at once, the fields too, whoever runs around it.
        void Stop() { End(true); }

    private:
        void End(bool stopped);
        frmTrazeline& window_;
        const bool outer_; ///< no other run was going on when this one began
        bool ended_ = false;
    };
    /// Shows the field texts that analog lines kept back (see SetFieldText): when a run of
    /// analog lines ends, before anything else can read or show the fields, or, for lines from
    /// the port, at their presentation (PresentStreamChanges).
    void ShowHeldFields();
    /// Shows what runs of lines from the port kept back: the held field texts, the plot's new
    /// pixels, the list's new rows and its newest message selected. The window's pacer runs it at
    /// most a few times a second, so that a fast stream is shown at a rate a person can read.
    void PresentStreamChanges();
    /// Holds the repaints of the plot and the list for the next presentation, or not.
    void HoldStreamRepaints(bool hold);
    /// When a field text written during a run of lines shows.
    enum class FieldWrite {
        Held,  ///< a readout of the line handlers: kept back, only the last text shown
        AtOnce ///< an entry field or the pointer readout: set now, as what follows reads it
    };
    /// Writes a field's text: every field the window writes is written here. A held text is
    /// kept back during a run of lines, only the last one per field is shown (ShowHeldFields),
    /// and one that does not change is not set again. A text set outside a run, or at once,
    /// replaces one still held for the field.
    void SetFieldText(QLineEdit* field, const QString& text, FieldWrite write = FieldWrite::Held);
    /// Runs `step` now, outside a run of lines; during one, leaves it to the run's end, which
    /// runs it once for the whole run (FlushLogs, SelectNewestMessage).
    void NowOrAtRunEnd(void (frmTrazeline::*step)());
    /// A run of lines is going on (RunOfLines).
    bool InRunOfLines() const { return run_.active; }

    // --- Log files (stream/logs.cpp) ---
    void WriteDataRecord(double t);
    void WriteMessageRecord(const QString& message);
    /// Appends one record to an open log. While DispatchLines runs, the records are queued and
    /// written together when the run of lines ends (FlushLogs).
    void WriteLogRecord(Log& log, const QByteArray& record);
    /// Writes the records queued in both logs, each to the file its name leads to now (a log
    /// moved away or deleted is made again); done at the end of each run of lines, before any
    /// box is shown and before a log is closed, so that what was handled is in the file while
    /// the user reads the box. A log whose writes fail keeps its records waiting for the retry
    /// (TmrLogRetry_Timer) and is marked on its check box (ShowLogState); nothing stops or asks.
    void FlushLogs();
    /// Marks the check box of a log whose writes fail (why, and how many records wait, in its
    /// tooltip) or that lost records (how many, and between which times of day), and tells a
    /// loss once in the message list; the mark of a loss stays until the user switches the box.
    void ShowLogState(Log& log);
    /// The check box handlers' work: opens the log with a fresh handle, or closes it with a last
    /// attempt to write what waits.
    void SwitchLog(Log& log);
    /// The delete operations' work: closes, deletes and, while saving is on, reopens the log.
    void RestartLog(Log& log);
    /// The delete buttons' work: asks, and on Yes deletes the log (RestartLog).
    void AskAndDeleteLog(Log& log);
    /// The records that still wait in the logs, after one more attempt to write them, as a
    /// sentence for the question whether to close; empty when nothing waits.
    QString RecordsLostByClosing();
    /// The system beep, then "A file error occurred" with an optional detail line: every file
    /// the program writes (the logs, saved images and samples) fails this way.
    void ShowFileError(const QString& detail = QString());
    void DelDatFile();
    void DelMsgFile();

    // --- Plot engine, the held redraw (plot/grid.cpp, redraw.cpp, reset.cpp, time_scroll.cpp) ---
    /// Draws the green grid; throws Failure when a canvas operation fails.
    void DrawGrid();
    /// Rebuilds the whole plot from the store; never fails. While redraws are held, it only
    /// notes the range it would draw, and FlushRedraw draws it.
    void redraw();
    /// The full redraw itself (redraw).
    void DrawEverything();
    /// Holds redraws (true) or not; a held one is drawn by FlushRedraw.
    void HoldRedraws(bool hold) { plotRedraw.hold = hold; }
    /// While redraws are held, notes the range a redraw would draw (FlushRedraw draws it) and
    /// returns true; otherwise false.
    bool NoteHeldRedraw();
    /// Draws the held redraw, if any, as it would have been drawn when it was asked for: the
    /// range it noted is put back for it, should a later step have changed the range since.
    void FlushRedraw();
    /// Drops the held redraw, if any, for a step that wipes the canvas anyway: of what it would
    /// draw, only the tick labels outlast the wipe, and those are written.
    void DropHeldRedraw();
    /// Writes the axes' tick labels for the limits, those that changed since they were written.
    void ShowTickLabels();
    /// Sets the scroll position as code does: a value outside the range is refused (Failure) and
    /// the change handler does not run; a new value runs hscTime_Change inside this call.
    void SetTimeScrollPosition(int position);
    /// Sets the scroll position to the step that starts nearest to `seconds`, as above.
    void SetTimeScrollSeconds(double seconds);
    /// Sets the scroll range for a newest sample at t seconds: one second a step while t rounded
    /// half to even fits 16 bits, else the fewest whole seconds a step that let it fit (the thumb
    /// keeps its place in the recording). Failure for a t the bar cannot take.
    void SetTimeScrollMaximum(double t);

    // --- Pointer readout, zoom, look switch (view/pointer.cpp) ---
    /// Places the zoom's band between the start position and (x, y), user coordinates.
    void ShowZoomBand(float x, float y);

    // --- Plot menu (view/plot_export.cpp) ---
    void BuildPlotMenu();
    /// Asks for a file, proposing stem-date-time.suffix in the folder of the last save (the
    /// working directory at first), and writes what `encode` makes; `encode` fills bytes or
    /// returns why it could not. A failure beeps and shows the file error box with the reason.
    template <typename Encode>
    void SaveThroughDialog(const QString& caption, const QString& stem, const QString& suffix,
                           const QString& filter, Encode&& encode);
    /// Opens the plot menu at a screen position without waiting for it to close.
    void ShowPlotMenu(const QPoint& globalPos);

    // --- What the user sees when their action fails (shell/user_feedback.cpp) ---
    /// Runs a user's action; a Failure beeps and marks the fields it names (or `field`).
    template <typename Action> void RunUserAction(QLineEdit* field, Action&& action);
    void ReportFailure(const Failure& failure, QLineEdit* field);
    /// Marks a control whose work failed or is held up (a field that could not apply, a log that
    /// cannot be written, a device that went away): a light red background, and the reason as
    /// its tooltip until ClearMark; marking a marked control again only changes the reason.
    /// A loss (records that could not be kept) is marked light orange instead.
    enum class MarkKind { HeldUp, Loss };
    void MarkControl(QWidget* control, const QString& reason, MarkKind kind = MarkKind::HeldUp);
    /// Clears the failure mark of a control, once its work succeeds; its own tooltip returns.
    void ClearMark(QWidget* control);

    // --- State ---
    Controls ui;             ///< every control of the window
    PlotLimits limits;       ///< AMin, AMax, TMin, TMax, AMul, MaxSamples
    PlotSamples samples;     ///< the store and its counts
    LastSamples last;        ///< LastValue, LastBits, BinPrevTime
    ReadoutNumbers readouts; ///< what the min, max and point-count readouts show
    RedrawHandOver handOver; ///< RedrawLastX/Y, ResumeFromRedraw
    ReceiveState receive;    ///< PrevX, PrevY, PrevBits
    TimeBase timeBase;       ///< StartTime, LineCount
    TimeScroll timeScroll;   ///< SecondsPerStep of hscTime
    ViewFlags flags;         ///< SpanListBusy, ZoomStartX/Y
    RedrawState plotRedraw;  ///< the held redraw, the tick labels written last
    /// The distinct item texts of cboASpans, for the SPAN lookup; rebuilt from the list whenever
    /// the counts differ (items are only ever added, by start-up and by SPAN).
    QSet<QString> PresetTexts;
    TarnikComm* comm = nullptr; ///< the serial port (TarnikComm)
    PlotMenu plotMenu;          ///< the plot's context menu
    QString ExportFolder;       ///< folder of the last image or CSV saved in this run
    Seams seams;
    std::array<Log, 2> logs;      ///< the data log and the message log (LogKind)
    FramePacer* pacer_ = nullptr; ///< paces the window's repaints; owned by the window
    /// The rectangle an armed zoom would zoom to, shown over the plot from a Shift-press while
    /// a button is held (view/pointer.cpp); a child of the canvas, made at the first Shift-press.
    QRubberBand* zoomBand_ = nullptr;
    QPointer<frmAbout> about_;
    QPointer<HelpViewer> help_;
    bool unloading_ = false;
    bool commBoxOpen_ = false; ///< a modal box of the receive path or connection is open
    /// When the open device went away, while it is away (shell/connection.cpp).
    std::optional<QDateTime> awaySince_;
    LineRun run_; ///< what the current run of lines holds back (stream/line_run.cpp)
};

template <typename Action> void frmTrazeline::RunUserAction(QLineEdit* field, Action&& action) {
    try {
        action();
    } catch (const Failure& failure) {
        ReportFailure(failure, field);
    }
}

} // namespace trazeline
