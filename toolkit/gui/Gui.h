// The toolkit's GUI interfaces: graphics, controls, messages and services.
#pragma once
