// The view's context menu and its two encoding menus: the byte-order menu
// of the Unicode modes and the three-column menu of the single-byte
// encodings.
#include "binhex/gui/VuBinHex.h"

#include "binhex/core/VuBinHexMenuRules.h"
#include "binhex/gui/VuColumnMenu.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QTimer>

namespace {

// Caption used for an encoding in both encoding menus, converted from the std::string that
// EncodingName returns.
QString EncodingCaption(TVuEncoding enc) { return QString::fromStdString(EncodingName(enc)); }

}  // namespace

// --- Context menu -------------------------------------------------------------

void TVuBinHex::CreateContextMenu()
{
    // Parented to the view, so Qt deletes it with the view; popup_ is also what RefreshPopupStates
    // tests before touching any action.
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("popupmenu"));
    // Hidden commands must not take their separators with them.
    popup_->setSeparatorsCollapsible(false);
    // Both copy commands go through CopyToClipboard, and the flag chooses the hex form.
    popupCopy_ = popup_->addAction(QStringLiteral("Copy"), this, [this] { CopyToClipboard(false); });
    popupCopyHex_ = popup_->addAction(QStringLiteral("Copy as hex"), this, [this] { CopyToClipboard(true); });
    popup_->addSeparator();
    popupSelectLine_ = popup_->addAction(QStringLiteral("Select line"), this, [this] { SelectLineAtMenuPoint(); });
    popupSelectAll_ = popup_->addAction(QStringLiteral("Select all"), this, [this] { SelectAll(); });
    popup_->addSeparator();
    // The encoding menu waits for its choice: let the context menu finish
    // closing first.
    popupEncoding_ = popup_->addAction(QStringLiteral("Encoding..."), this, [this] {
        // The timer has the view as its context object, so the call is dropped if the view is
        // destroyed before it fires.
        QTimer::singleShot(0, this, [this] { ShowEncodingMenuFromPopup(); });
    });
    // Named, so that a language file can give them its captions.
    popupCopy_->setObjectName(QStringLiteral("TextCopy"));
    popupCopyHex_->setObjectName(QStringLiteral("TextCopyHex"));
    popupSelectLine_->setObjectName(QStringLiteral("TextSelectLine"));
    popupSelectAll_->setObjectName(QStringLiteral("TextSelectAll"));
    popupEncoding_->setObjectName(QStringLiteral("TextEncoding"));
    // ApplyPopupCommands and RefreshPopupStates both use all five action pointers, so they run
    // only after the actions exist.
    ApplyPopupCommands();
    RefreshPopupStates();
}

void TVuBinHex::SetTextPopupCommands(TVuPopupCommands commands)
{
    // Masking with vpCmdsAll drops any bit that names no command, so only known commands are
    // stored.
    popupCommands_ = TVuPopupCommands(commands & vpCmdsAll);
    // ApplyPopupCommands uses the actions without a check, so CreateContextMenu must have run
    // before this setter is called.
    ApplyPopupCommands();
}

void TVuBinHex::ApplyPopupCommands()
{
    // Each command has its own bit from PopupCommandBit, and a command is shown when that bit is
    // set in popupCommands_.
    const auto shows = [this](TVuPopupCommand cmd) { return (popupCommands_ & PopupCommandBit(cmd)) != 0; };
    popupCopy_->setVisible(shows(vpCmdCopy));
    popupCopyHex_->setVisible(shows(vpCmdCopyHex));
    popupSelectLine_->setVisible(shows(vpCmdSelectLine));
    popupSelectAll_->setVisible(shows(vpCmdSelectAll));
    popupEncoding_->setVisible(shows(vpCmdEncMenu));
}

void TVuBinHex::RefreshPopupStates()
{
    // Returns quietly when called before CreateContextMenu has built the menu.
    if (!popup_)
        return;
    // The enabled states come from the model through PopupStatesOf and are computed afresh on each
    // call.
    const TVuPopupStates states = PopupStatesOf(model_);
    popupCopy_->setEnabled(states.copy);
    popupCopyHex_->setEnabled(states.copyHex);
    popupSelectLine_->setEnabled(states.selectLine);
    popupSelectAll_->setEnabled(states.selectAll);
    popupEncoding_->setEnabled(states.encMenu);
}

void TVuBinHex::contextMenuEvent(QContextMenuEvent* event)
{
    // "Select line" works on the clicked line; from the keyboard there is
    // none.
    menuPoint_ = event->reason() == QContextMenuEvent::Mouse ? event->pos() : QPoint(-1, -1);
    // Refreshed just before opening, so the enabled commands match the model at the moment of the
    // click.
    RefreshPopupStates();
    // popup() returns at once instead of waiting for a choice the way exec() does.
    popup_->popup(event->globalPos());
    event->accept();
}

void TVuBinHex::SelectLineAtMenuPoint()
{
    // (-1, -1) marks a menu opened from the keyboard, which has no clicked line, so nothing is
    // selected.
    if (menuPoint_ == QPoint(-1, -1))
        return;
    const int64_t offset = OffsetAtPoint(menuPoint_);
    // A negative offset means the point hit no byte, and then the selection is left as it is.
    if (offset >= 0)
        SelectWordOrLine(offset, true);
}

void TVuBinHex::ShowEncodingMenuFromPopup()
{
    // The point is the centre of the view moved 20 pixels up, in global coordinates; the
    // byte-order menu is later centred on its x.
    const QPoint centre = mapToGlobal(QPoint(width() / 2, height() / 2 - 20));
    ShowEncodingMenu(centre.x(), centre.y());
}

// --- Encoding menus ------------------------------------------------------------

QMenu* TVuBinHex::ByteOrderMenu()
{
    // Built on first use and reused afterwards, so later calls only return it.
    if (byteOrderMenu_)
        return byteOrderMenu_;
    byteOrderMenu_ = new QMenu(this);
    byteOrderMenu_->setObjectName(QStringLiteral("byteordermenu"));
    auto* group = new QActionGroup(byteOrderMenu_);
    // Neither is checked while the byte order is not known yet.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const struct {
        TVuEncoding enc;
        uint8_t order;
    } kOrders[] = {{vEncUnicodeLE, vufLittleEndian}, {vEncUnicodeBE, vufBigEndian}};
    for (const auto& o : kOrders) {
        QAction* action = byteOrderMenu_->addAction(EncodingCaption(o.enc));
        action->setCheckable(true);
        action->setData(int(o.order));
        group->addAction(action);
        // Copied into a local so the lambda captures the value itself.
        const uint8_t order = o.order;
        connect(action, &QAction::triggered, this, [this, order] {
            SetByteOrder(order);
            // OnOptionsChange follows the change, so listeners see the new byte order.
            emit OnOptionsChange();
        });
    }
    return byteOrderMenu_;
}

TVuColumnMenu* TVuBinHex::EncodingMenu()
{
    // Built lazily like ByteOrderMenu; the group keeps the default exclusive policy, so at most
    // one encoding is checked.
    if (encodingMenu_)
        return encodingMenu_;
    encodingMenu_ = new TVuColumnMenu(this);
    encodingMenu_->setObjectName(QStringLiteral("encodingmenu"));
    auto* group = new QActionGroup(encodingMenu_);
    // EncodingMenuLayout is walked in order: separators and column breaks shape the columns, and
    // every other entry becomes a checkable action.
    for (const TVuEncodingMenuEntry& entry : EncodingMenuLayout()) {
        if (entry.kind == TVuEncodingMenuEntry::separator) {
            encodingMenu_->AddSeparator();
        } else if (entry.kind == TVuEncodingMenuEntry::columnBreak) {
            encodingMenu_->AddColumnBreak();
        } else {
            QAction* action = encodingMenu_->AddAction(EncodingCaption(entry.encoding));
            action->setCheckable(true);
            action->setData(int(entry.encoding));
            // Unsupported encodings still appear, disabled, so the layout of the columns does not
            // change.
            action->setEnabled(IsEncodingSupported(entry.encoding));
            group->addAction(action);
            const TVuEncoding enc = entry.encoding;
            connect(action, &QAction::triggered, this, [this, enc] {
                SetTextEncoding(enc);
                emit OnOptionsChange();
            });
        }
    }
    return encodingMenu_;
}

void TVuBinHex::ShowEncodingMenu(int x, int y)
{
    // Unicode modes offer only the byte order, and all other modes offer the single-byte
    // encodings.
    if (IsUnicodeMode(model_.Mode())) {
        QMenu* menu = ByteOrderMenu();
        for (QAction* action : menu->actions())
            action->setChecked(action->data().toInt() == model_.ByteOrder());
        // Moved left by half the menu's width, so the menu is centred on x; exec blocks until a
        // choice or a dismissal.
        menu->exec(QPoint(x - menu->sizeHint().width() / 2, y));
    } else {
        TVuColumnMenu* menu = EncodingMenu();
        for (QAction* action : menu->Items())
            action->setChecked(action->data().toInt() == model_.TextEncoding());
        // The column menu opens with its corner at the point, not centred.
        menu->Exec(QPoint(x, y));
    }
    // Events queued while the menu was open are handled before returning to the caller.
    QCoreApplication::processEvents();
}
