// The gdk-pixbuf loader for MSX pictures, so that image viewers open them:
// the bytes gdk-pixbuf hands over go through the memory decoders and the
// true-colour rendering, shown at the NTSC aspect. No file beside the
// picture, no settings and no display are needed.
#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf-io.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "picture/memory.h"
#include "kvrtrue.h"

namespace {

struct PixbufType {
    INT screen;
    gchar* mime[2];
    gchar* extensions[8];
};
#include "pixbufformats.h"

// The type this module is built for (KELVARO_PIXBUF_SCREEN).
const PixbufType* servedType() {
    for (const PixbufType& type : pixbufTypes)
        if (type.screen == KELVARO_PIXBUF_SCREEN) return &type;
    return nullptr;
}

gchar* noNames[] = {nullptr};

// What one load has gathered so far.
struct Load {
    GdkPixbufModuleSizeFunc size;
    GdkPixbufModulePreparedFunc prepared;
    GdkPixbufModuleUpdatedFunc updated;
    gpointer user;
    std::vector<guchar> bytes;
};

void freeRgb(guchar* pixels, gpointer) {
    g_free(pixels);
}

// The picture at its shown size, or at the size the caller's size function
// asks for (a thumbnailer asks for less).
GdkPixbuf* pixbufOf(const MemoryPicture& picture, Load& load) {
    const kvrtrue::Grid grid = kvrtrue::pictureGrid(picture.screenMode);
    const kvrtrue::Grid shown = kvrtrue::shownSize(picture.screenMode, kvrtrue::Aspect::Ntsc);
    std::vector<uint8_t> full((size_t)grid.columns * grid.lines * 3);
    if (!kvrtrue::render(picture.vram.data(), picture.palette, picture.screenMode, grid.columns, grid.lines,
                         full.data()))
        return nullptr;
    gint width = (gint)shown.columns, height = (gint)shown.lines;
    if (load.size) load.size(&width, &height, load.user);
    if (width <= 0 || height <= 0) {
        width = (gint)shown.columns;
        height = (gint)shown.lines;
    }
    guchar* pixels = (guchar*)g_malloc((gsize)width * height * 3);
    kvrtrue::scaleArea(full.data(), grid.columns, grid.lines, pixels, (unsigned)width, (unsigned)height);
    return gdk_pixbuf_new_from_data(pixels, GDK_COLORSPACE_RGB, FALSE, 8, width, height, width * 3, freeRgb, nullptr);
}

gpointer beginLoad(GdkPixbufModuleSizeFunc size, GdkPixbufModulePreparedFunc prepared,
                   GdkPixbufModuleUpdatedFunc updated, gpointer user, GError**) {
    return new Load{size, prepared, updated, user, {}};
}

gboolean loadIncrement(gpointer context, const guchar* buf, guint size, GError**) {
    Load* load = static_cast<Load*>(context);
    load->bytes.insert(load->bytes.end(), buf, buf + size);
    return TRUE;
}

gboolean stopLoad(gpointer context, GError** error) {
    Load* load = static_cast<Load*>(context);
    MemoryPicture picture;
    GdkPixbuf* pixbuf = nullptr;
    const PixbufType* type = servedType();
    char name[16] = "";
    if (type) std::snprintf(name, sizeof name, "x.%s", type->extensions[0]);
    if (decodePictureMemory(load->bytes.data(), load->bytes.size(), type ? name : nullptr, nullptr, 0, picture))
        pixbuf = pixbufOf(picture, *load);
    if (pixbuf) {
        if (load->prepared) load->prepared(pixbuf, nullptr, load->user);
        if (load->updated)
            load->updated(pixbuf, 0, 0, gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf), load->user);
        g_object_unref(pixbuf);
    } else {
        g_set_error_literal(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_CORRUPT_IMAGE, "Not an MSX picture");
    }
    delete load;
    return pixbuf != nullptr;
}

// A BSAVE header (0xFE, start address 0, run address 0; 'z' is a zero
// byte) says little on its own: low relevance. A compressed Graph Saurus
// header has the same zeros.
GdkPixbufModulePattern signatures[] = {
    {(gchar*)"\xFE......", (gchar*)" zzxxzz", 20},
    {(gchar*)"\xFD......", (gchar*)" zzxxzz", 15},
    {nullptr, nullptr, 0},
};

}  // namespace

extern "C" G_MODULE_EXPORT void fill_vtable(GdkPixbufModule* module) {
    module->begin_load = beginLoad;
    module->stop_load = stopLoad;
    module->load_increment = loadIncrement;
}

extern "C" G_MODULE_EXPORT void fill_info(GdkPixbufFormat* info) {
    const PixbufType* type = servedType();
    info->name = type ? type->mime[0] + 6 : (gchar*)"msx";
    info->signature = signatures;
    info->description = (gchar*)"MSX2 and MSX2+ picture";
    info->mime_types = type ? const_cast<gchar**>(type->mime) : noNames;
    info->extensions = type ? const_cast<gchar**>(type->extensions) : noNames;
    info->flags = GDK_PIXBUF_FORMAT_THREADSAFE;
    info->license = (gchar*)"Other";
}
