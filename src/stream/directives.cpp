// frmTrazeline: the directive interpreter, the Tarnik's remote control of the window.
#include "core/directive_text.h"
#include "shell/frm_trazeline.h"
#include "text/numbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <iterator>
#include <string_view>

namespace trazeline {

namespace {

using core::ArgumentIsOn;

QString Text(const std::string& argument) {
    return QString::fromLatin1(argument.data(), qsizetype(argument.size()));
}

// A window title shown as sent: Qt takes "[*]" for its unsaved-changes mark and shows a literal
// one only when written twice.
QString LiteralTitle(const std::string& argument) {
    return Text(argument).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

QString NumberOf(const std::string& argument) {
    return QString::fromStdString(NumberText(LeadingNumber(argument)));
}

} // namespace

struct frmTrazeline::Directives {
    using Action = void (*)(frmTrazeline& w, const std::string& argument);
    struct Row {
        std::string_view keyword;
        Action action;
        /// A range directive: its only drawing is the full redraw it ends with.
        bool range = false;
    };
    static const Row rows[];
    /// The row of a line's directive, or null for one that names none.
    static const Row* Find(const std::string& line);
    static void SelectPresetRange(frmTrazeline& w, const std::string& argument);
};

// Looks the argument up in the preset list as sent (blanks and case count), adds it when missing,
// and applies it through the list's own selection handling. The walk over the list ends on its
// last item; selecting only that one leaves the list as a walk would, without making the list's
// text field show and lay out every item on the way. The lookup goes through the index of item
// texts, so a list grown long by many distinct ranges costs no more per line than a short one.
void frmTrazeline::Directives::SelectPresetRange(frmTrazeline& w, const std::string& argument) {
    QComboBox& list = *w.ui.cboASpans;
    const QString wanted = Text(argument);
    bool found = false;
    w.flags.SpanListBusy = true;
    Attempt([&] {
        if (w.PresetTexts.size() != list.count()) {
            w.PresetTexts.clear();
            for (int i = 0; i < list.count(); ++i) {
                w.PresetTexts.insert(list.itemText(i));
            }
        }
        found = w.PresetTexts.contains(wanted);
    });
    if (list.count() > 0) {
        Attempt([&] { list.setCurrentIndex(list.count() - 1); });
    }
    if (!found) {
        Attempt([&] {
            list.addItem(wanted);
            w.PresetTexts.insert(wanted);
        });
    }
    w.flags.SpanListBusy = false;
    Attempt([&] { list.setEditText(wanted); });
    Attempt([&] { w.cboASpans_Click(); });
}

// Each action sets the control the user would set and runs what the user's action would run;
// every step that fails is skipped and the next one runs.
const frmTrazeline::Directives::Row frmTrazeline::Directives::rows[] = {
    {"SPAN", [](frmTrazeline& w, const std::string& a) { SelectPresetRange(w, a); }, true},
    {"AMAX",
     [](frmTrazeline& w, const std::string& a) {
         Attempt([&] { w.SetFieldText(w.ui.txtMax, NumberOf(a), FieldWrite::AtOnce); });
         Attempt([&] { w.txtMax_LostFocus(); });
         Attempt([&] { w.redraw(); });
     },
     true},
    {"AMIN",
     [](frmTrazeline& w, const std::string& a) {
         Attempt([&] { w.SetFieldText(w.ui.txtMin, NumberOf(a), FieldWrite::AtOnce); });
         Attempt([&] { w.txtMax_LostFocus(); });
     },
     true},
    {"TMAX",
     [](frmTrazeline& w, const std::string& a) {
         Attempt([&] { w.SetFieldText(w.ui.txtTimeMax, NumberOf(a), FieldWrite::AtOnce); });
         Attempt([&] { w.txtTimeMax_LostFocus(); });
     },
     true},
    {"AMUL",
     [](frmTrazeline& w, const std::string& a) {
         Attempt([&] { w.SetFieldText(w.ui.txtMult, NumberOf(a), FieldWrite::AtOnce); });
         Attempt([&] {
             w.limits.AMul = LeadingNumber(a);
             w.ClearMark(w.ui.txtMult);
         });
     }},
    {"PLOT",
     [](frmTrazeline& w, const std::string& a) { w.ui.chkPlot->setChecked(ArgumentIsOn(a)); }},
    {"RSET", [](frmTrazeline& w, const std::string&) { Attempt([&] { w.cmdResetPlot_Click(); }); }},
    {"PNTS",
     [](frmTrazeline& w, const std::string& a) {
         Attempt([&] { w.SetFieldText(w.ui.txtMaxSamples, NumberOf(a), FieldWrite::AtOnce); });
         Attempt([&] {
             w.limits.MaxSamples = LeadingNumber(a);
             w.ClearMark(w.ui.txtMaxSamples);
         });
     }},
    {"MAXS", [](frmTrazeline& w, const std::string&) { w.ui.optStop->setChecked(true); }},
    {"MAXR", [](frmTrazeline& w, const std::string&) { w.ui.optRestart->setChecked(true); }},
    {"CLMM", [](frmTrazeline& w, const std::string&) { w.cmdClearMM_Click(); }},
    {"CMMR", [](frmTrazeline& w,
                const std::string& a) { w.ui.chkRstMMClear->setChecked(ArgumentIsOn(a)); }},
    {"USRS",
     [](frmTrazeline& w,
        const std::string& a) { w.SetFieldText(w.ui.txtUserStatus, Text(a), FieldWrite::AtOnce); }},
    {"SHFT",
     [](frmTrazeline& w, const std::string& a) { w.ui.chkAutoShift->setChecked(ArgumentIsOn(a)); }},
    {"TITL", [](frmTrazeline& w, const std::string& a) { w.setWindowTitle(LiteralTitle(a)); }},
    {"CLRM", [](frmTrazeline& w, const std::string&) { w.cmdClearMsgs_Click(); }},
    {"SAVM",
     [](frmTrazeline& w, const std::string& a) { w.ui.chkSaveMsgs->setChecked(ArgumentIsOn(a)); }},
    {"SAVD",
     [](frmTrazeline& w, const std::string& a) { w.ui.chkSaveData->setChecked(ArgumentIsOn(a)); }},
    {"TSMP", [](frmTrazeline& w,
                const std::string& a) { w.ui.chkMsgTimeStamp->setChecked(ArgumentIsOn(a)); }},
    {"DELM", [](frmTrazeline& w, const std::string&) { w.DelMsgFile(); }},
    {"DELD", [](frmTrazeline& w, const std::string&) { w.DelDatFile(); }},
    {"BELL", [](frmTrazeline& w, const std::string&) { w.seams.reporter->Beep(); }},
};

const frmTrazeline::Directives::Row* frmTrazeline::Directives::Find(const std::string& line) {
    const std::string keyword = core::DirectiveKeyword(line);
    const auto found = std::find_if(std::begin(rows), std::end(rows),
                                    [&](const Row& d) { return d.keyword == keyword; });
    return found != std::end(rows) ? &*found : nullptr;
}

bool frmTrazeline::IsRangeDirective(const std::string& line) {
    if (line.empty() || line.front() != '!') {
        return false;
    }
    const Directives::Row* directive = Directives::Find(line);
    return directive != nullptr && directive->range;
}

void frmTrazeline::HandleDirective(const std::string& line) {
    if (const Directives::Row* found = Directives::Find(line)) {
        const std::string argument = core::DirectiveArgument(line);
        Attempt([&] { found->action(*this, argument); });
    }
}

} // namespace trazeline
