// SPDX-License-Identifier: MIT
#include "ui/Unit1.h"

#include "calc/CGLabelText.h"

#include <string>

TForm1* Form1 = nullptr;

TForm1::TForm1()
    : TForm("TForm1", {{"Edit1Change", [this](TObject* Sender) { Edit1Change(Sender); }},
                       {"Button1Click", [this](TObject* Sender) { Button1Click(Sender); }}}) {}

void TForm1::Edit1Change(TObject*) {
    // A division by zero leaves here as EZeroDivide before the caption is touched.
    const std::string caption = wingcg::CGLabelText(Edit1->Text(), Edit2->Text(), Edit3->Text());
    LabelCG->SetCaption(caption);
}

void TForm1::Button1Click(TObject*) {
    Close();
}
