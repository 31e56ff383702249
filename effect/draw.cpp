#include "effect/draw.h"

#include <windows.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include "common/trace.h"
#include "effect/texture.h"

namespace effect {

namespace {

void DrawLayer(const effect::LayerFrame& layer) {
    const float s = layer.scale;

    glPushMatrix();
    glScalef(s, s, s);
    const float spin = layer.spinDegrees;
    glRotatef(spin, 1, 0, 0);
    glRotatef(spin, 0, 1, 0);
    glRotatef(spin, 0, 0, 1);
    // Every layer of the first frame is beyond its largest size: that frame
    // needs neither the texture nor a square filled.
    if (layer.drawn) {
        glColor3f(layer.tintR, layer.tintG, layer.tintB);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0); glVertex3f(-1, -1, 0);
        glTexCoord2f(1, 0); glVertex3f(1, -1, 0);
        glTexCoord2f(1, 1); glVertex3f(1, 1, 0);
        glTexCoord2f(0, 1); glVertex3f(-1, 1, 0);
        glEnd();
    }
    glPopMatrix();
}

}  // namespace

bool InitScene() {
    glClearColor(0, 0, 0, 0);
    // Every fragment is added at full strength, so the layers' order does not matter.
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);
    // A driver that cannot take this state (out of memory, a context lost)
    // says so only here; drawing on would show nothing like the effect.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) trace::Failure(L"set up the scene", error, L"OpenGL error");
    return error == GL_NO_ERROR;
}

void DrawScene(const effect::SceneFrame& frame, const Texture& texture, double aspect) {
    // Each view has its own projection in the one context.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(55, aspect, 1, 20);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -3);
    texture.Bind();

    glClear(GL_COLOR_BUFFER_BIT);
    glPushMatrix();
    glRotatef(frame.angleX, 1, 0, 0);
    glRotatef(frame.angleY, 0, 1, 0);
    glRotatef(frame.angleZ, 0, 0, 1);
    for (const effect::LayerFrame& layer : frame.layers) DrawLayer(layer);
    glPopMatrix();
}

}  // namespace effect
