// Sprite drawing: an image centred on a point with separate horizontal and vertical scale.
#pragma once

void DrawSprite(int x, int y, double scaleX, double scaleY, int image);
