#pragma once
// Called once at start: lends the breeding-plan form to the cat dossier
// (`DossierHooks::planForm`).
void registerBreedingArea();
