#pragma once
// Called once at start: registers the pregnancy board ("pregnancy") and lends
// the breeding-plan form to the cat dossier (`DossierHooks::planForm`).
void registerBreedingArea();
