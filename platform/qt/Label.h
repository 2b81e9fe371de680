// SPDX-License-Identifier: MIT
// QtLabel: the native part of a TLabel, one line of static text that sizes itself to its caption.
//
// With AutoSize (the default) the label takes the width and height of its caption in its own
// font, keeping its left and top edges, whenever the caption or the font changes; setting the
// caption it already has does nothing. A transparent label draws only its characters, so a
// picture under it stays visible; an opaque one first fills its rectangle with its parent's
// colour. A disabled label draws its caption engraved: once in its palette's light colour one
// pixel right and down, then in its dark colour in its place. "&" marks the access-key letter.
#pragma once

#include "platform/Peers.h"

#include <QLabel>

#include <string>

class QtLabel : public QLabel, public wingcg::LabelPeer {
    Q_OBJECT
    // The layout sets the caption as Qt's string; the program, as UTF-8.
    Q_PROPERTY(QString Caption READ QtCaption WRITE SetQtCaption)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
public:
    explicit QtLabel(QWidget* parent = nullptr);

    QString QtCaption() const { return text(); }
    void SetQtCaption(const QString& caption);
    // The caption in UTF-8; setting the caption the label already has does nothing.
    std::string Caption() const override { return text().toStdString(); }
    void SetCaption(const std::string& utf8) override {
        SetQtCaption(QString::fromStdString(utf8));
    }

    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void AdjustBounds();

    bool transparent_ = false;
    bool autoSize_ = true;
};
