#include "boxes/MessageBox.h"
#include "terminal/Debug.h"

#if CORVANE_PLOT
#include "plot/PlotForm.h"

void TDebugForm::ShowPlot() {
    if (!PlotForm) PlotForm = new TPlotForm(this);
    PlotForm->show();
    PlotForm->raise();
    PlotForm->activateWindow();
}

void TDebugForm::FeedPlot(const uint8_t* Data, size_t Count) {
    PlotForm->Feed(Data, Count);
}

#else
// A build without the drawing library: PlotForm stays empty, so nothing is fed.
void TDebugForm::ShowPlot() {
    ui::MessageBeep(ui::MbIconInformation);
    ui::ShowMessageBox(ui::TBoxKind::Information, "This build of the terminal has no plot window.");
}

void TDebugForm::FeedPlot(const uint8_t*, size_t) {}
#endif
