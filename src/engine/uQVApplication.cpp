#include "engine/uQVApplication.h"

TQVCustomApplication::TQVCustomApplication(TObject* Owner) : FOwner(Owner), FTag(0) {}

void TQVCustomApplication::Update() {}
