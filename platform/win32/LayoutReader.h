// SPDX-License-Identifier: MIT
// Where a form's stored layout comes from on Windows: the RCDATA resource named after the form's
// class in capitals (TFORM1 for TForm1), read by the layer's one layout reader (platform/Layout.h).
#pragma once

#include "platform/Layout.h"
#include "platform/StoredFont.h"

#include <string>

using wingcg::Layout;
using wingcg::LayoutNode;
using wingcg::LayoutRect;
using wingcg::StoredFont;

// Throws EResNotFound when the executable holds no layout for the class and Exception when it
// cannot be read.
Layout ReadLayout(const std::string& className);
