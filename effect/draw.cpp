#include "draw.h"

#include <windows.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include "texture.h"

namespace {

void DrawLayer(effect::Scene& scene, int i, float dt) {
    const float s = scene.layerScale[i];

    glPushMatrix();
    glScalef(s, s, s);
    const float fade = scene.FadeFactor(i);
    const float spin = scene.spinDegrees[i];
    glRotatef(spin, 1, 0, 0);
    glRotatef(spin, 0, 1, 0);
    glRotatef(spin, 0, 0, 1);
    // Every layer of the first frame is beyond its largest size: that frame
    // needs neither the texture nor a square filled.
    if (scene.Drawn(i)) {
        glColor3f(fade * scene.colourR[i], fade * scene.colourG[i], fade * scene.colourB[i]);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0); glVertex3f(-1, -1, 0);
        glTexCoord2f(1, 0); glVertex3f(1, -1, 0);
        glTexCoord2f(1, 1); glVertex3f(1, 1, 0);
        glTexCoord2f(0, 1); glVertex3f(-1, 1, 0);
        glEnd();
    }
    // Drawn at the scale from before this frame; re-seeded on the grown scale.
    scene.GrowLayer(i, dt);
    glPopMatrix();
}

}  // namespace

bool InitScene() {
    glClearColor(0, 0, 0, 0);
    // Every fragment is added at full strength, so the layers' order does not matter.
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);
    return true;
}

void DrawScene(effect::Scene& scene, const Texture& texture, double aspect, float frameSeconds) {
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
    glRotatef(scene.sceneAngleX, 1, 0, 0);
    glRotatef(scene.sceneAngleY, 0, 1, 0);
    glRotatef(scene.sceneAngleZ, 0, 0, 1);
    scene.AdvanceAngles(frameSeconds);
    for (int i = 0; i < effect::kLayerCount; ++i) DrawLayer(scene, i, frameSeconds);
    glPopMatrix();
}
