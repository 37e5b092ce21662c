/*
 * Shares one status bar between an import and a fill. Each has a flag saying that it runs, and the
 * import's flag decides whose progress is drawn.
 */
#include "PresetBrowser/Views/BrowserProgress.h"

#include "Widgets/IStatusBar.h"

namespace Norvane::JuceNorvaneLib::Browser::Views {

void BrowserProgress::Bind(DeclarativeUI::SmartComponent& page)
{
    mBar = dynamic_cast<Widgets::IStatusBar*>(page.FindChild(kBarName, true, 1));
    if (mBar != nullptr)
        mBar->setVisible(false);
}

void BrowserProgress::ShowImport(double share)
{
    mImporting = true;
    Show(share, kImportText);
}

void BrowserProgress::EndImport()
{
    if (!mImporting)
        return;
    mImporting = false;
    // The fill's last share is not kept, so the bar moves without an amount until the next
    // ShowFill.
    if (mFilling)
        Show(-1.0, kFillText);
    else
        Hide();
}

void BrowserProgress::ShowFill(double share)
{
    mFilling = true;
    if (!mImporting)
        Show(share, kFillText);
}

void BrowserProgress::EndFill()
{
    // Ending a fill that never started must not touch the bar.
    if (!mFilling)
        return;
    mFilling = false;
    if (!mImporting)
        Hide();
}

void BrowserProgress::Show(double share, const char* status)
{
    if (mBar == nullptr)
        return;
    // Kept in a member because the bar holds its address after this call returns.
    mShare = share;
    // Started again on each step: the text follows at once, not at the bar's next poll.
    mBar->SetProgress(&mShare, true, status);
    mBar->setVisible(true);
    mBar->repaint();
}

void BrowserProgress::Hide()
{
    if (mBar == nullptr)
        return;
    mBar->Stop();
    mBar->setVisible(false);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
