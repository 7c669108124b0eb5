// The date-time picker's class procedure over a Qt date-time edit, and its
// month calendar: a pop-up window of the layer over a Qt calendar.
// Invariants: the window text is always the edit's text; a picker has at
// most one calendar open, and the calendar knows its picker.
#include "Platform/DateTimeCtrl.h"

#include "Platform/ControlData.h"
#include "Platform/Dc.h"
#include "Platform/SysColors.h"
#include "Platform/WndData.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>

#include <cstring>
#include <mutex>

IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

#define WC_MONTHCAL "SysMonthCal32"

namespace {

// Width in pixels of the drop button at the client's right edge; the edit takes the rest.
const int kDropWidth = 16;

// The classic picture letters; any other character is literal text.
bool IsPictureLetter(char c) { return std::strchr("dMyhHmst", c) != nullptr; }

// The Qt letters for a run of n of one classic picture letter.
std::string QtRun(char c, int n)
{
    switch (c) {
    case 'd':
    // d and M keep up to four letters, y becomes two or four, any run of t becomes AP, and h, H, m
    // and s keep up to two. For example, "yyy" gives "yyyy" and "ttt" gives "AP".
    case 'M': return std::string(size_t(std::min(n, 4)), c);
    case 'y': return n <= 2 ? "yy" : "yyyy";
    case 't': return "AP";
    default: return std::string(size_t(std::min(n, 2)), c);
    }
}

void AppendLiteral(std::string* out, const std::string& text)
{
    // Literal text is quoted for Qt, with each quote doubled: it's becomes 'it''s'.
    if (text.empty())
        return;
    *out += '\'';
    for (char c : text)
        *out += c == '\'' ? std::string("''") : std::string(1, c);
    *out += '\'';
}

class Picker : public QObject {
public:
    // The picker is a direct QObject child of the window's client widget, which owns it; Of finds
    // it by that parentage rather than through a stored pointer.
    explicit Picker(WndData* d) : QObject(d->clientWidget), hWnd(d->handle())
    {
        // The edit only displays the value: it has no buttons, frame, focus or mouse, so input
        // reaches PickerProc, which forwards it as key events. The C locale keeps AM/PM and names
        // independent of the user's locale.
        edit = new QDateTimeEdit(QDateTime(QDate::currentDate(), QTime(0, 0)), d->clientWidget);
        edit->setLocale(QLocale::c());
        edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
        edit->setFrame(false);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setAttribute(Qt::WA_TransparentForMouseEvents);
        edit->setDisplayFormat(DefaultFormat(d->style));
        edit->show();
    }
    static Picker* Of(HWND hWnd)
    {
        WndData* d = WndData::From(hWnd);
        return d && d->clientWidget ? d->clientWidget->findChild<Picker*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    }
    static QString DefaultFormat(DWORD style)
    {
        // DTS_TIMEFORMAT is compared as a whole mask, so only a style with all of its bits set
        // shows the time.
        return (style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT ? QStringLiteral("h:mm:ss AP") : QStringLiteral("M/d/yyyy");
    }
    void Mirror()
    {
        // Copies the edit's text into the window text; every path that changes the value or the
        // format calls this to keep the two equal.
        if (WndData* d = WndData::From(hWnd))
            d->text = edit->text().toStdString();
    }
    void Layout(const CRect& client)
    {
        // Keeps a 2-pixel left margin and the drop button clear; the width never goes below zero.
        edit->setGeometry(client.left + 2, client.top, std::max(0, client.Width() - kDropWidth - 2), client.Height());
    }
    HWND hWnd;
    QDateTimeEdit* edit;
    // The open calendar's handle, or null. OpenCalendar sets it and Calendar::Close clears it.
    HWND calendar = nullptr;
};

// The record sent with WM_NOTIFY lives on the sender's stack, so the parent may read it only
// during SendMessage.
struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags;
    SYSTEMTIME st;
};

SYSTEMTIME SystemTimeOf(const QDateTime& t)
{
    SYSTEMTIME st{};
    st.wYear = WORD(t.date().year());
    st.wMonth = WORD(t.date().month());
    // Qt numbers Sunday 7 and SYSTEMTIME numbers it 0, so % 7 turns Sunday into 0 and leaves
    // Monday 1 through Saturday 6 as they are.
    st.wDayOfWeek = WORD(t.date().dayOfWeek() % 7);
    st.wDay = WORD(t.date().day());
    st.wHour = WORD(t.time().hour());
    st.wMinute = WORD(t.time().minute());
    st.wSecond = WORD(t.time().second());
    st.wMilliseconds = WORD(t.time().msec());
    return st;
}

void Notify(HWND hWnd, UINT code)
{
    Picker* p = Picker::Of(hWnd);
    WndData* d = WndData::From(hWnd);
    // dwFlags is always GDT_VALID because the edit always holds a value.
    if (!p || !d || !d->parent)
        return;
    NMDATETIMECHANGE change{};
    change.nmhdr = { hWnd, UINT_PTR(d->id), code };
    change.dwFlags = GDT_VALID;
    change.st = SystemTimeOf(p->edit->dateTime());
    ::SendMessage(d->parent, WM_NOTIFY, WPARAM(d->id), reinterpret_cast<LPARAM>(&change));
}

// Applies a change and tells the parent when the value moved.
template <class Change>
void Edit(HWND hWnd, Picker* p, Change change)
{
    // Comparing with the earlier value lets a change that moved nothing (a key at a limit, the
    // same day picked) pass without DTN_DATETIMECHANGE; the mirror and the repaint happen either
    // way.
    const QDateTime before = p->edit->dateTime();
    change();
    p->Mirror();
    CWnd::FromHandle(hWnd)->Invalidate(FALSE);
    if (p->edit->dateTime() != before)
        Notify(hWnd, DTN_DATETIMECHANGE);
}

// The calendar's side: its Qt calendar and the picker it belongs to.
class Calendar : public QObject {
public:
    // Made over the calendar window's client widget; it keeps the picker's handle to reach its
    // Picker through Picker::Of.
    Calendar(WndData* d, HWND picker, QDate date) : QObject(d->clientWidget), hWnd(d->handle()), picker(picker)
    {
        widget = new QCalendarWidget(d->clientWidget);
        widget->setLocale(QLocale::c());
        widget->setSelectedDate(date);
        widget->setGeometry(0, 0, d->client.Width(), d->client.Height());
        widget->setFocusPolicy(Qt::NoFocus);
        // A mouse click picks that day and closes the calendar.
        QObject::connect(widget, &QCalendarWidget::clicked, this, [this](QDate day) { Close(true, day); });
        widget->show();
    }
    static Calendar* Of(HWND hWnd)
    {
        WndData* d = WndData::From(hWnd);
        return d && d->clientWidget ? d->clientWidget->findChild<Calendar*>(QString(), Qt::FindDirectChildrenOnly)
                                    : nullptr;
    }
    // Takes the picked day; gives the focus back to the picker unless it is
    // going to another window (focusTo), which the picker then hears of as
    // if it had held the focus; then goes.
    void Close(bool pick, QDate day, HWND focusTo = nullptr, bool refocus = true)
    {
        // A second call does nothing, including one reached through messages that Close itself
        // causes.
        if (closing)
            return;
        closing = true;
        const HWND self = hWnd;
        const HWND owner = picker;
        if (Picker* p = Picker::Of(owner)) {
            // Cleared first, so the picker may open a new calendar and paints its button released.
            p->calendar = nullptr;
            if (pick)
                Edit(owner, p, [&] { p->edit->setDate(day); });
            // Focus goes back to the picker only when the calendar still holds it and no other
            // window is taking it; refocus is false while the picker itself is being destroyed.
            if (refocus && !focusTo && ::GetFocus() == self)
                ::SetFocus(owner);
            Notify(owner, DTN_CLOSEUP);
            // The picker then gets the focus loss it would have had, naming the window that takes
            // the focus.
            if (focusTo)
                ::SendMessage(owner, WM_KILLFOCUS, reinterpret_cast<WPARAM>(focusTo), 0);
        }
        // Skips DestroyWindow when the calendar window is already gone.
        if (IsWindow(self))
            CWnd::FromHandle(self)->DestroyWindow();
    }
    HWND hWnd;
    HWND picker;
    QCalendarWidget* widget = nullptr;
    bool closing = false;
};

LRESULT CalendarProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Calendar* c = Calendar::Of(hWnd);
    if (!c)
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    switch (message) {
    case WM_KEYDOWN: {
        const QDate day = c->widget->selectedDate();
        // Arrows move by a day or a week, Page Up and Page Down by a month; Enter picks the
        // selected day and Escape closes without picking.
        switch (wParam) {
        case VK_LEFT: c->widget->setSelectedDate(day.addDays(-1)); break;
        case VK_RIGHT: c->widget->setSelectedDate(day.addDays(1)); break;
        case VK_UP: c->widget->setSelectedDate(day.addDays(-7)); break;
        case VK_DOWN: c->widget->setSelectedDate(day.addDays(7)); break;
        case VK_PRIOR: c->widget->setSelectedDate(day.addMonths(-1)); break;
        case VK_NEXT: c->widget->setSelectedDate(day.addMonths(1)); break;
        case VK_RETURN: c->Close(true, day); break;
        case VK_ESCAPE: c->Close(false, day); break;
        default: break;
        }
        return 0;
    }
    case WM_GETDLGCODE:
        // Asks for every key, so a dialog does not take Enter, Escape or the arrows for itself.
        return DLGC_WANTALLKEYS | DLGC_WANTARROWS;
    case WM_KILLFOCUS:
        // Losing the focus to its own picker is ignored; losing it to any other window closes the
        // calendar without picking and passes that window on.
        if (reinterpret_cast<HWND>(wParam) != c->picker)
            c->Close(false, c->widget->selectedDate(), reinterpret_cast<HWND>(wParam));
        return 0;
    default:
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    }
}

void OpenCalendar(HWND hWnd, Picker* p)
{
    // A request while a calendar is open does nothing.
    if (p->calendar)
        return;
    static std::once_flag registered;
    // The calendar's window class is registered once per process.
    std::call_once(registered, [] { AfxRegisterClassProc(WC_MONTHCAL, CalendarProc); });
    CWnd* picker = CWnd::FromHandle(hWnd);
    CRect r;
    picker->GetWindowRect(&r);
    CWnd calendar;
    // The calendar is 240 by 180 pixels, placed at the picker's lower-left corner and then fitted
    // by AfxFitToWorkArea.
    const CRect placed = AfxFitToWorkArea(CRect(CPoint(r.left, r.bottom), CSize(240, 180)));
    if (!calendar.CreateEx(WS_EX_TOOLWINDOW, WC_MONTHCAL, "", WS_POPUP | WS_BORDER, placed.left, placed.top, 240, 180,
                           hWnd, nullptr))
        return;
    // Detached so the local CWnd no longer holds the handle; from here the picker's calendar field
    // keeps it.
    const HWND hCalendar = calendar.Detach();
    new Calendar(WndData::From(hCalendar), hWnd, p->edit->date());
    p->calendar = hCalendar;
    Notify(hWnd, DTN_DROPDOWN);
    // Shown without activation, then given the focus so its keys reach CalendarProc.
    CWnd::FromHandle(hCalendar)->ShowWindow(SW_SHOWNOACTIVATE);
    ::SetFocus(hCalendar);
}

CRect DropRect(HWND hWnd)
{
    CRect client;
    CWnd::FromHandle(hWnd)->GetClientRect(&client);
    // For a client 100 pixels wide, the button spans x 84 to 100.
    return CRect(client.right - kDropWidth, client.top, client.right, client.bottom);
}

void Paint(HWND hWnd, Picker* p)
{
    CWnd* wnd = CWnd::FromHandle(hWnd);
    CPaintDC dc(wnd);
    CRect client;
    wnd->GetClientRect(&client);
    // The edit draws the text itself; this fills the background and draws the drop button, pushed
    // while the calendar is open and inactive while the picker is disabled.
    dc.FillSolidRect(&client, GetSysColor(wnd->IsWindowEnabled() ? COLOR_WINDOW : COLOR_BTNFACE));
    CRect drop = DropRect(hWnd);
    dc.DrawFrameControl(&drop, DFC_SCROLL, DFCS_SCROLLDOWN | (p->calendar ? DFCS_PUSHED : 0) |
                                               (wnd->IsWindowEnabled() ? 0 : DFCS_INACTIVE));
}

void Key(HWND hWnd, Picker* p, int key, const QString& text)
{
    Qt::KeyboardModifiers mods;
    // Shift is the only modifier forwarded to the edit.
    if (GetKeyState(VK_SHIFT) < 0)
        mods |= Qt::ShiftModifier;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    Edit(hWnd, p, [&] { QCoreApplication::sendEvent(p->edit, &press); });
}

LRESULT PickerProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WndData* d = WndData::From(hWnd);
    Picker* p = Picker::Of(hWnd);
    // Until WM_CREATE makes the Picker, every other message goes to the default procedure.
    if (!d || (!p && message != WM_CREATE))
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        p = new Picker(d);
        p->Layout(d->client);
        p->Mirror();
        return 0;
    case WM_SIZE:
        p->Layout(CRect(0, 0, LOWORD(lParam), HIWORD(lParam)));
        return 0;
    case WM_SETFONT:
        ::DefWindowProc(hWnd, message, wParam, lParam);
        p->edit->setFont(ControlFont(d->font));
        return 0;
    case WM_PAINT:
        Paint(hWnd, p);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased without erasing, since WM_PAINT fills the whole client.
        return TRUE;
    case WM_SETTEXT:
        return FALSE;  // the text follows the value
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        // F4 here and Alt+Down under WM_SYSKEYDOWN open the calendar; any other key is swallowed.
        if (wParam == VK_F4)
            OpenCalendar(hWnd, p);
        else if (wParam >= VK_PRIOR && wParam <= VK_DOWN)  // paging, Home, End and the arrows
            Key(hWnd, p, QtKeyOfVirtualKey(UINT(wParam)), QString());
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_DOWN) {
            OpenCalendar(hWnd, p);
            return 0;
        }
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    case WM_CHAR:
        // Only digits are typed into the edit; other characters are dropped.
        if (wParam >= '0' && wParam <= '9')
            Key(hWnd, p, int(Qt::Key_0 + (wParam - '0')), QString(QChar(char(wParam))));
        return 0;
    case WM_LBUTTONDOWN:
        ::SetFocus(hWnd);
        if (DropRect(hWnd).PtInRect(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
            OpenCalendar(hWnd, p);
        return 0;
    case WM_DESTROY:
        // A calendar that is still open closes without picking and without refocusing, since the
        // picker is going away.
        if (Calendar* c = Calendar::Of(p->calendar))
            c->Close(false, QDate(), nullptr, false);
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    case DTM_SETFORMAT: {
        const char* picture = reinterpret_cast<const char*>(lParam);
        std::string format;
        // A null picture restores the style's default format; a picture with an unclosed quote is
        // refused and the current format stays.
        if (picture && !DateTimePictureToQt(picture, &format))
            return FALSE;
        p->edit->setDisplayFormat(picture ? QString::fromStdString(format) : Picker::DefaultFormat(d->style));
        p->Mirror();
        CWnd::FromHandle(hWnd)->Invalidate(FALSE);
        return TRUE;
    }
    case DTM_SETSYSTEMTIME: {
        const auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
        // Only GDT_VALID with a record is accepted.
        if (wParam != GDT_VALID || !st)
            return FALSE;
        const QDate date(st->wYear, st->wMonth, st->wDay);
        const QTime time(st->wHour, st->wMinute, st->wSecond, st->wMilliseconds);
        // QDate and QTime reject out-of-range fields, such as month 13 or February 30; the value
        // is then left unchanged.
        if (!date.isValid() || !time.isValid())
            return FALSE;
        p->edit->setDateTime(QDateTime(date, time));
        p->Mirror();
        CWnd::FromHandle(hWnd)->Invalidate(FALSE);
        return TRUE;
    }
    case DTM_GETSYSTEMTIME:
        if (auto* st = reinterpret_cast<SYSTEMTIME*>(lParam))
            *st = SystemTimeOf(p->edit->dateTime());
        // Always answers GDT_VALID; a null pointer only skips the copy.
        return GDT_VALID;
    case DTM_GETMONTHCAL:
        return reinterpret_cast<LRESULT>(p->calendar);
    default:
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    }
}

} // namespace

bool DateTimePictureToQt(const char* picture, std::string* qtFormat)
{
    std::string out, literal;
    // Walks the picture once. Quoted text and other characters gather in literal, which is
    // flushed, quoted for Qt, before each run of picture letters and at the end. For example,
    // "dd/MM/yy" gives "dd'/'MM'/'yy", and "d' of 'MMMM" stays "d' of 'MMMM".
    for (size_t i = 0; picture[i];) {
        const char c = picture[i];
        if (c == '\'') {
            size_t j = i + 1;
            for (;; ++j) {
                // A quote that is never closed makes the whole picture invalid.
                if (!picture[j])
                    return false;
                if (picture[j] == '\'') {
                    // Inside quotes, a doubled quote stands for one quote and the text goes on; a
                    // single quote ends it.
                    if (picture[j + 1] != '\'')
                        break;
                    ++j;
                }
                literal += picture[j];
            }
            if (j == i + 1)
                literal += '\'';  // '' outside a quoted text is a quote
            i = j + 1;
            continue;
        }
        if (IsPictureLetter(c)) {
            size_t n = 0;
            while (picture[i + n] == c)
                ++n;
            AppendLiteral(&out, literal);
            literal.clear();
            out += QtRun(c, int(n));
            i += n;
            continue;
        }
        literal += c;
        ++i;
    }
    AppendLiteral(&out, literal);
    *qtFormat = out;
    return true;
}

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    static std::once_flag registered;
    // The picker's window class is registered once per process, before the first picker is made.
    std::call_once(registered, [] { AfxRegisterClassProc(WC_DATETIMEPICK, PickerProc); });
    return CWnd::Create(WC_DATETIMEPICK, "", dwStyle, rect, pParentWnd, nID);
}

BOOL CDateTimeCtrl::SetFormat(LPCTSTR pszFormat)
{
    // A null format restores the default format for the style.
    return BOOL(SendMessage(DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(pszFormat)));
}

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* pTimeNew)
{
    return BOOL(SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(pTimeNew)));
}

DWORD CDateTimeCtrl::GetTime(LPSYSTEMTIME pTimeDest) const
{
    return DWORD(::SendMessage(m_hWnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(pTimeDest)));
}

CWnd* CDateTimeCtrl::GetMonthCalCtrl() const
{
    return CWnd::FromHandle(reinterpret_cast<HWND>(::SendMessage(m_hWnd, DTM_GETMONTHCAL, 0, 0)));
}
