// TForm1: the tool's main window.
//
// One page shows the plan view of a swept flying wing with the three entry fields for its
// dimensions (centre chord R, sweep length S, tip chord T) standing beside the arrows they name,
// and the recommended centre of gravity in LabelCG, recomputed on every change of any field.
// The whole layout, its texts and the names of the handlers are stored in Unit1.ui.
#pragma once

#include "platform/Components.h"

class TForm1 : public TForm {
    Q_OBJECT
public:
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TLabel* Label1 = nullptr;
    TButton* Button1 = nullptr;
    TImage* Image1 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* Label7 = nullptr;
    TLabel* Label8 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* LabelCG = nullptr;
    TLabel* Label9 = nullptr;
    TEdit* Edit1 = nullptr;
    TEdit* Edit2 = nullptr;
    TEdit* Edit3 = nullptr;

    explicit TForm1(QObject* Owner);

    // Shared by the three fields: recomputes the result from all three texts.
    void Edit1Change(TObject* Sender);
    void Button1Click(TObject* Sender);
};

extern TForm1* Form1;
