// SPDX-License-Identifier: MIT
#include "ui/Unit1.h"

#include "art/WingArt.h"
#include "calc/CGLabelText.h"

namespace {

// The wing picture at a scale of the layout: the stored bitmap's drawing, made afresh.
QImage DrawWingPicture(int numerator, int denominator) {
    return wingart::ToImage(wingart::DrawWing({numerator, denominator}), wingart::WingPalette);
}

} // namespace

TForm1* Form1 = nullptr;

TForm1::TForm1()
    : TForm("TForm1",
            {{"Edit1Change", [this](TObject* Sender) { Edit1Change(Sender); }},
             {"Button1Click", [this](TObject* Sender) { Button1Click(Sender); }}},
            {{"WingDrawing", DrawWingPicture}}) {}

void TForm1::Edit1Change(TObject*) {
    // A division by zero leaves here as EZeroDivide before the caption is touched.
    const std::string caption = wingcg::CGLabelText(
        Edit1->text().toStdString(), Edit2->text().toStdString(), Edit3->text().toStdString());
    LabelCG->SetCaption(QString::fromStdString(caption));
}

void TForm1::Button1Click(TObject*) {
    Close();
}
