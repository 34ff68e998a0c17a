// Image ids of the controls' icons, filled in when the pictures are registered (-1: plain quad).
#pragma once

struct ControlIcons {
  int left = -1, right = -1, up = -1, down = -1;
};

ControlIcons& controlIcons();
