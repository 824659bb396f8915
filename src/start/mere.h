#pragma once
// The hidden parent window of perlin2001: its load starts the chain through the about box.
#include "ui/form.h"

class MERE : public ui::Form {
    Q_OBJECT
public:
    MERE();
    void Form_Load() override;
};
