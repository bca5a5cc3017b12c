#include "plot/PlotForm.h"
#include "terminal/Debug.h"

void TDebugForm::ShowPlot() {
    if (!PlotForm) PlotForm = new TPlotForm(this);
    PlotForm->show();
    PlotForm->raise();
    PlotForm->activateWindow();
}

void TDebugForm::FeedPlot(const uint8_t* Data, size_t Count) {
    PlotForm->Feed(Data, Count);
}
