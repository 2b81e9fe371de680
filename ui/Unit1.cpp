#include "ui/Unit1.h"

#include "art/WingArt.h"
#include "calc/WingCG.h"

namespace {

// The wing picture at a scale of the layout: the stored bitmap's drawing, made afresh.
QImage DrawWingPicture(int numerator, int denominator) {
    return wingart::ToImage(wingart::DrawWing({numerator, denominator}), wingart::WingPalette);
}

} // namespace

TForm1* Form1 = nullptr;

TForm1::TForm1(QObject* Owner)
    : TForm(Owner, "TForm1",
            {{"Edit1Change", [this](TObject* Sender) { Edit1Change(Sender); }},
             {"Button1Click", [this](TObject* Sender) { Button1Click(Sender); }}},
            {{"WingDrawing", DrawWingPicture}}) {
    BindComponent(PageControl1, "PageControl1");
    BindComponent(TabSheet1, "TabSheet1");
    BindComponent(Label1, "Label1");
    BindComponent(Button1, "Button1");
    BindComponent(Image1, "Image1");
    BindComponent(Label3, "Label3");
    BindComponent(Label4, "Label4");
    BindComponent(Label5, "Label5");
    BindComponent(Label6, "Label6");
    BindComponent(Label7, "Label7");
    BindComponent(Label8, "Label8");
    BindComponent(Label2, "Label2");
    BindComponent(LabelCG, "LabelCG");
    BindComponent(Label9, "Label9");
    BindComponent(Edit1, "Edit1");
    BindComponent(Edit2, "Edit2");
    BindComponent(Edit3, "Edit3");
}

void TForm1::Edit1Change(TObject*) {
    // A division by zero leaves here as EZeroDivide before the caption is touched.
    const std::string caption = CGLabelText(
        Edit1->text().toStdString(), Edit2->text().toStdString(), Edit3->text().toStdString());
    LabelCG->SetCaption(QString::fromStdString(caption));
}

void TForm1::Button1Click(TObject*) {
    Close();
}
