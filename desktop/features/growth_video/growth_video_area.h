#pragma once
// Called once at start: registers the growth-video desk ("growthVideo").
void registerGrowthVideoArea();
