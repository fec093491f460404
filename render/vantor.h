// The library's public face: the one header a host includes. It brings the
// framework (begin and end, errors, the host plug), pixelmaps, devices and
// the output device, the software renderer's registration, the scene and
// its actors, the scene-file reader, tokens and the library's own math and
// standard routines. Everything else under render/ is the library's inside.
#pragma once

#include "render/config/config.h"
#include "render/dev/device.h"
#include "render/drivers/output.h"
#include "render/drivers/softrend.h"
#include "render/front/front.h"
#include "render/fw/fw.h"
#include "render/math/math3d.h"
#include "render/pmap/pixelmap.h"
#include "render/scene/scene.h"
#include "render/scenefile/scenefile.h"
#include "render/std/stdlib.h"
#include "render/tokens/token.h"
