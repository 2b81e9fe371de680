// SPDX-License-Identifier: MIT
// TForm1: the tool's main window.
//
// One page shows the plan view of a swept flying wing with the three entry fields for its
// dimensions (centre chord R, sweep length S, tip chord T) standing beside the arrows they name,
// and the recommended centre of gravity in LabelCG, recomputed on every change of any field.
// The whole layout, its texts and the names of the handlers are stored in Unit1.ui. Only the
// window layer's own classes are used here, so the unit builds unchanged on every back end.
#pragma once

#include "platform/Components.h"

class TForm1 : public TForm {
public:
    TForm1();

    WINGCG_COMPONENT(TPageControl, PageControl1);
    WINGCG_COMPONENT(TTabSheet, TabSheet1);
    WINGCG_COMPONENT(TLabel, Label1);
    WINGCG_COMPONENT(TButton, Button1);
    WINGCG_COMPONENT(TImage, Image1);
    WINGCG_COMPONENT(TLabel, Label3);
    WINGCG_COMPONENT(TLabel, Label4);
    WINGCG_COMPONENT(TLabel, Label5);
    WINGCG_COMPONENT(TLabel, Label6);
    WINGCG_COMPONENT(TLabel, Label7);
    WINGCG_COMPONENT(TLabel, Label8);
    WINGCG_COMPONENT(TLabel, Label2);
    WINGCG_COMPONENT(TLabel, LabelCG);
    WINGCG_COMPONENT(TLabel, Label9);
    WINGCG_COMPONENT(TEdit, Edit1);
    WINGCG_COMPONENT(TEdit, Edit2);
    WINGCG_COMPONENT(TEdit, Edit3);

    // Shared by the three fields: recomputes the result from all three texts.
    void Edit1Change(TObject* Sender);
    void Button1Click(TObject* Sender);
};

extern TForm1* Form1;
