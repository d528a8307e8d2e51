// mivo: the viewer. Only the application object lives here, so that the tests can
// link everything else.
#include "app/mivo_app.h"

wxIMPLEMENT_APP(mivo::CMivoApp);
