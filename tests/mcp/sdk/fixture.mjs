// The projects the conformance test talks about, and the arguments it sends.
import fs from 'node:fs';
import path from 'node:path';

export function writeFixture(home) {
    const projectsDir = path.join(home, 'projects');
    fs.mkdirSync(projectsDir, { recursive: true });
    return { projectsDir, projectID: null };
}

// The least arguments a tool needs: the fixture project where one is required.
export function argumentsFor(tool, fixture) {
    const args = {};
    for (const name of tool.inputSchema.required ?? []) {
        if (name === 'project_id')
            args.project_id = fixture.projectID;
    }
    return args;
}
