// constructionstages: the construction stage of every element at export.
//
// A staged analysis builds the structure stage by stage: the analysis core adds each element's
// stiffness from its stage on and applies the loads of the first load case with the elements
// that carry them. With stages by storey the stage of an element follows from its storey and the
// storeys each stage erects (ConstructionStages::StageTable); otherwise every element keeps the
// stage it was given and the count is the highest of them.
#pragma once

class VekStore;

// Gives the beam-columns, shells, walls, solids, node springs and what the export built beside
// them (the penalty couplings) their construction stage, and sets
// store.constructionStages.stageCount: the stage of the highest storey met (an element
// without storey counts as one of the top storey and takes its stage). Nothing changes while
// the stages are off, but the count, which is 0 then. The export driver calls it after the
// region loads were transferred and before anything is written.
void AssignConstructionStages(VekStore& store);
