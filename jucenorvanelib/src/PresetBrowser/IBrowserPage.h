#pragma once

#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser {

// What the preset browser asks of the browser page of an open editor: the page attaches itself
// once its children exist and detaches in its destructor, so the browser never holds a page that
// is gone. Message thread only.
class IBrowserPage
{
public:
    // Leaves the home, liked or sound-banks view for the list of every sound (the user switch stays
    // as it is), noting whether the home page was the one in front, and tells the editor
    // ("OpenGuiPageExplore").
    virtual void EnterExploreFromHome() = 0;
    // Shows the liked presets and tells the editor ("OpenGuiPageLiked").
    virtual void EnterLikedPage() = 0;
    // The home page is shown on screen and its button is on.
    virtual bool IsHomePageActive() const = 0;
    // Shows the browser's rows; with closePanels the filter panels close and, unless the liked or
    // sound-banks view is in front, the page goes to the list of every sound (EnterExploreFromHome).
    virtual void ShowResultView(bool closePanels) = 0;
    // Shows the browser's rows with the current preset's row marked and scrolled into view.
    virtual void ScrollToCurrentPreset() = 0;
    // The keyboard goes back to the search bar, the filter panels closed: editing its text
    // (edit), or on the bar. Nothing when the bar is not shown.
    virtual void ReturnToSearchBar(bool edit) = 0;
    // Shows the text in the page's "Error" message; a page without popups shows nothing.
    virtual void ShowErrorMessage(const std::string& /*text*/) {}
    // A filter list's single choice: the filter panels close, the results show.
    virtual void CloseFilterPanels() {}
    // The page's button back to the results shows while a multiple selection is being made.
    virtual void ShowHideResultButton(bool /*shown*/) {}
    // What a filter list tells of one of its items for the page to show beside it (this product's
    // page shows none of it).
    struct ItemDescription
    {
        std::string mFilter;
        int mAnchorX = 0;
        int mAnchorY = 0;
        std::string mName;
        std::string mDescription;
        std::string mImagePath;
        bool mFirstInRow = false;
        bool mLastInRow = false;
        float mSize = 0.0f;
    };
    virtual void ShowItemDescription(const ItemDescription& /*description*/) {}
    // The number the page's value query yields (its last listener's answer); 0 when nothing answers.
    virtual double QueryValue() { return 0.0; }
    // The browser's message for the user, shown or kept hidden as the hardware controller asks.
    virtual void ShowBrowserMessage(const std::string& /*text*/, bool /*visible*/) {}
    // The browser's page number (a hardware controller's screen page).
    virtual void ShowBrowserPage(int /*page*/) {}
    // The connected hardware controller's name and its MIDI port's lock state, as the browser
    // keeps them.
    virtual void ShowMidiController(const std::string& /*name*/) {}
    virtual void ShowMidiPortLockState(int /*state*/) {}
    // Draws the page again from the browser's state.
    virtual void RefreshView() {}
    // ---- the result list, as the browser's rows are changed outside it
    // The row's liked mark shows as the browser's rows hold it (a like from the toolbar, the host
    // or a controller, which the list did not make itself).
    virtual void ShowRowFavorite(int /*row*/) {}
    // The list's selection becomes that row, scrolled into view, without loading it; a row the
    // list does not hold leaves the selection as it is.
    virtual void SelectResultRow(int /*row*/) {}
    // The browser forgot its current preset: a row the list marks for it marks nothing any more,
    // and the counts say so. Several rows the user selected together are theirs and stay.
    virtual void ClearResultSelection() {}
    // The row a step chose but did not load is brought to the top of the list's view, moved on by
    // the part of a step an encoder has turned past it (a negative part back), within the list's
    // ends, so that a slow turn moves the list smoothly; the selection stays as it is.
    virtual void ShowResultRow(int /*row*/, float /*fraction*/) {}
    // The list shows the browser's rows: until its first refresh it holds only a placeholder row,
    // which a row index must not reach.
    virtual bool IsResultListReady() const { return true; }
    // The files of the list's selected rows, in selection order.
    virtual std::vector<std::string> GetSelectedResultPaths() const { return {}; }
    // The rows of these files become the list's selection, without loading any; when none of them
    // is listed any more the selection stays as it is.
    virtual void SyncResultSelection(const std::vector<std::string>& /*paths*/) {}
    // The search field is emptied without running a search, and the chip row shows the filters
    // as they now are.
    virtual void ResetSearchAndActiveFilters() {}
    // The result list is sorted by names again, ascending: the header shows that sort, its first
    // two columns back to their first key, and the browser's query sorts so (the sort it replaces
    // orders the equal names).
    virtual void ResetResultSort() {}
    // A fill of the database has ended and the browser has read its lists and rows again: the
    // page shows them, whether or not it saw the fill begin (a fill claimed after the page showed,
    // as at a late start in a host, or another instance's).
    virtual void OnFillEnded() {}
    // The result list is scrolled back to its first row (a new kind of result is read from its top).
    virtual void ScrollResultsToTop() {}
    // A preset the user chose (a step, a shortcut, a load of the chosen row) is being loaded.
    virtual void OnPresetChosen() {}
    // The image file at path is about to be removed: the page drops the picture it may hold of it,
    // so that a later file of that name is shown instead of the old picture.
    virtual void ForgetImage(const std::string& /*path*/) {}

protected:
    ~IBrowserPage() = default;
};

} // namespace Norvane::JuceNorvaneLib::Browser
