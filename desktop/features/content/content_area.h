#pragma once
// Called once at start: registers the content area's views. Today the shoot
// board ("creationShoot"); the creation workspace, the review desk, articles,
// planning, works and publishing and the library join here as they are built.
void registerContentArea();
